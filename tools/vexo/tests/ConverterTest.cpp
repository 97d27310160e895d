#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>

#include "loading/ConstraintParserState.h"
#include "loading/Parameters.h"
#include "loading/Reader.h"
#include "model/Component.h"
#include "model/Covariance.h"
#include "model/HybridState.h"
#include "model/Location.h"
#include "model/NameService.h"
#include "model/SystemModel.h"
#include "model/Transition.h"
#include "model/Variable.h"
#include "tools/vexo/Converter.h"
#include "values/Domain.h"
#include "values/ExpressionTreePrintName.h"
#include "values/Value.h"

namespace {

const VexoSystemModel::NameService& names() { return VexoSystemModel::NameService::getInstance(); }

std::string dataFile(const std::string& name) {
    const char* root = std::getenv("ZEL_TEST_DATA");
    return std::string(root != nullptr ? root : "data") + "/models/" + name;
}

// Everything a load leaves behind, one sorted line per fact, independent of either file format.
std::set<std::string> digest(const VexoSystemModel::SystemModel& model, const VexoSystemModel::HybridState* state) {
    std::set<std::string> facts;
    const VexoExpressionTreeNodes_Impl::ExpressionTreePrintName printer(true);
    for (const auto* component : model.getComponents()) {
        facts.insert("component " + names().getName(*component));
        for (const auto* location : component->getLocations()) {
            facts.insert("location " + names().getName(*location) + " of " + names().getName(*component));
        }
    }
    for (const auto* command : model.getCommands()) {
        facts.insert("command " + names().getName(*command));
    }
    for (const auto* domain : model.getDomains()) {
        facts.insert("domain " + names().getName(*domain) + " kind " + std::to_string(domain->getType()));
    }
    for (const auto* value : names().getConstantValues()) {
        facts.insert("constant " + names().getName(*value) + " = " + printer.printName(*value));
    }
    for (const auto* variable : model.getVariables()) {
        const std::string domain = variable->getDomain() ? names().getName(*variable->getDomain()) : "none";
        facts.insert("variable " + names().getName(*variable) + " type " + std::to_string(variable->getType()) +
                     " domain " + domain + (variable->getDerivative() ? " state" : "") +
                     (variable->isInput() ? " input" : "") + (variable->isOutput() ? " output" : ""));
    }
    for (const auto& constraint : names().getGlobalConstraintNames()) {
        facts.insert("constraint " + constraint.first + (constraint.second ? " assigns" : ""));
    }
    for (const auto& constraint : names().getLocationConstraintNames()) {
        facts.insert("constraint " + constraint.second.first + " in " + names().getName(*constraint.first) +
                     (constraint.second.second ? " assigns" : ""));
    }
    for (const auto* transition : model.getTransitions()) {
        std::string resets;
        for (const auto& reset : transition->getResets()) {
            resets += " reset " + names().getName(*reset.first) + "=" + printer.printName(*reset.second);
        }
        facts.insert("transition " + names().getName(transition->getFrom()) + " -> " +
                     names().getName(transition->getTo()) + " p " + std::to_string(transition->getProbability()) +
                     " guard " + names().findTransitionGuard(*transition).first + resets);
    }
    if (state == nullptr) {
        return facts;
    }
    for (const auto* component : model.getComponents()) {
        if (const auto* location = state->getLocations().getLocation(*component)) {
            facts.insert("initially " + names().getName(*location));
        }
    }
    for (const auto* variable : model.getVariablePartition().states) {
        facts.insert("initially " + names().getName(*variable) + " = " +
                     printer.printName(*state->getValue(*variable)) + " noise " +
                     std::to_string(variable->getProcessNoise()));
    }
    const auto& sensor = model.getCovariance().getSensorNoise();
    std::ostringstream noise;
    for (std::uint64_t i = 0; i < sensor.rows(); ++i) {
        noise << " " << sensor(i, i);
    }
    facts.insert("sensor noise" + noise.str());
    const auto& p = VexoParameters::Parameters::getInstance();
    facts.insert("parameters " + std::to_string(p.getMaximumCandidateCount()) + " " +
                 std::to_string(p.getMaximumCandidateSize()) + " " + std::to_string(p.getNoiseType()) + " " +
                 std::to_string(p.getIntegratorType()) + " " + std::to_string(p.getHistoryTime()) + " " +
                 std::to_string(p.getFilterType()) + " " + std::to_string(p.areValuesDefault()));
    return facts;
}

class ConverterTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (const auto& file : m_files) {
            std::remove(file.c_str());
        }
        VexoParameters::Parameters::destroy();
    }

    std::string temporary(const std::string& extension) {
        char pattern[] = "/tmp/vexoXXXXXX";
        close(mkstemp(pattern));
        std::remove(pattern);
        m_files.push_back(pattern + extension);
        return m_files.back();
    }

    // Loads a model and, when given, its harness into a fresh model; "" stands for none.
    std::set<std::string> load(const std::string& modelFile, const std::string& harnessFile) {
        VexoParameters::Parameters::getInstance().reset();
        VexoLoaders_Impl::initializeParsing();
        VexoSystemModel::SystemModel model;
        VexoReaders::Reader reader;
        EXPECT_TRUE(reader.readModel(model, modelFile)) << modelFile << ": " << reader.getErrorMessage();
        std::unique_ptr<VexoSystemModel::HybridState> state;
        if (!harnessFile.empty()) {
            state.reset(reader.initializeModel(model, harnessFile));
            EXPECT_NE(state, nullptr) << harnessFile << ": " << reader.getErrorMessage();
        }
        return digest(model, state.get());
    }

    std::vector<std::string> m_files;
};

const char* const EXAMPLES[] = {"electrical", "tank"};

TEST_F(ConverterTest, ShippedXmlTwinsLoadLikeTheirAsciiOriginals) {
    for (const std::string example : EXAMPLES) {
        const auto ascii = load(dataFile(example + ".vam"), dataFile(example + ".vah"));
        EXPECT_GT(ascii.size(), 10u);
        EXPECT_EQ(load(dataFile(example + ".vxm"), dataFile(example + ".vxh")), ascii) << example;
    }
}

TEST_F(ConverterTest, AsciiToXmlToAsciiKeepsEveryShippedModel) {
    for (const std::string example : EXAMPLES) {
        for (const bool nested : {false, true}) {
            const std::string model = dataFile(example + ".vam");
            const std::string harness = dataFile(example + ".vah");
            const std::string xmlModel = temporary(".vxm");
            const std::string xmlHarness = temporary(".vxh");
            const std::string asciiModel = temporary(".vam");
            const std::string asciiHarness = temporary(".vah");
            VexoWriters::Converter::convert({model, xmlModel, "", nested});
            VexoWriters::Converter::convert({harness, xmlHarness, model, false});
            VexoWriters::Converter::convert({xmlModel, asciiModel, "", false});
            VexoWriters::Converter::convert({xmlHarness, asciiHarness, xmlModel, false});
            const auto original = load(model, harness);
            EXPECT_EQ(load(xmlModel, xmlHarness), original) << example << (nested ? " nested" : " flat");
            EXPECT_EQ(load(asciiModel, asciiHarness), original) << example << (nested ? " nested" : " flat");
        }
    }
}

// A parameter away from its default survives both conversions: the digest records whether all are
// at their defaults.
TEST_F(ConverterTest, ExactConsistencyCheckSurvivesConversion) {
    const std::string model = dataFile("tank.vam");
    const std::string harness = temporary(".vah");
    {
        std::ifstream shipped(dataFile("tank.vah"));
        std::ofstream copy(harness);
        copy << shipped.rdbuf() << "Parameter consistencyCheck exact\n";
    }
    const std::string xmlHarness = temporary(".vxh");
    const std::string asciiHarness = temporary(".vah");
    VexoWriters::Converter::convert({harness, xmlHarness, model, false});
    VexoWriters::Converter::convert({xmlHarness, asciiHarness, model, false});
    const auto original = load(model, harness);
    EXPECT_TRUE(VexoParameters::Parameters::getInstance().isExactConsistency());
    EXPECT_EQ(load(model, xmlHarness), original);
    EXPECT_EQ(load(model, asciiHarness), original);
    EXPECT_TRUE(VexoParameters::Parameters::getInstance().isExactConsistency());
}

TEST_F(ConverterTest, RefusesPairsOfExtensionsItCannotConvert) {
    const struct {
        VexoWriters::Converter::Options options;
        const char* message;
    } cases[] = {
        {{"a.vam", "b.vam", "", false}, "Cannot convert '.vam' to '.vam'"},
        {{"a.vam", "b.vxh", "", false}, "Cannot convert '.vam' to '.vxh'"},
        {{"a.vas", "b.vxs", "", false}, "Cannot convert '.vas' to '.vxs'"},
    };
    for (const auto& c : cases) {
        try {
            VexoWriters::Converter::convert(c.options);
            ADD_FAILURE() << c.message;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
}

TEST_F(ConverterTest, LoadFailuresCarryTheReadersMessage) {
    const struct {
        VexoWriters::Converter::Options options;
        std::string message;
    } cases[] = {
        {{"/nonexistent/a.vam", "b.vxm", "", false}, "Unable to open model file: /nonexistent/a.vam"},
        {{dataFile("tank.vah"), "b.vxh", "", false}, "A harness needs its model: give --model"},
        {{dataFile("tank.vah"), "b.vxh", dataFile("electrical.vam"), false},
         "Loading ASCII Harness - Cannot find Component 'Tank' specified in harness file"},
    };
    for (const auto& c : cases) {
        try {
            VexoWriters::Converter::convert(c.options);
            ADD_FAILURE() << c.message;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }
}

} // namespace

/*
 * Tests the model and harness converter by loading files and comparing digests: sorted sets of
 * text facts covering components, locations, constraints, commands, domains, constants, variables
 * and transitions, and, with a harness, the initial state, sensor noise and global parameters. A
 * round trip converts into the other format and back, flat and nested, and requires the digest of
 * every converted file to equal the original's. Further tests cover exact numbers, ordering and
 * nesting of components, refusals that leave the output untouched, and loader error messages. Each
 * load resets the Parameters singleton and the parser first, and TearDown removes the temporary
 * files and destroys the singleton.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>

#include "loading/ConstraintParserState.h"
#include "loading/Parameters.h"
#include "loading/Reader.h"
#include "model/Component.h"
#include "model/Constraint.h"
#include "model/Covariance.h"
#include "model/HybridState.h"
#include "model/Location.h"
#include "model/NameService.h"
#include "model/SystemModel.h"
#include "model/Transition.h"
#include "model/Variable.h"
#include "tools/vexo/Converter.h"
#include "values/ConstantOperandNode.h"
#include "values/Domain.h"
#include "values/EnumerationDomain.h"
#include "values/ExpressionTreePrintName.h"
#include "values/IntervalDomain.h"
#include "values/IntervalValue.h"
#include "values/OperandNode.h"
#include "values/PrintOrder.h"
#include "values/RealValue.h"
#include "values/Value.h"

namespace {

// The name service is a singleton, so names of one load can remain visible to the next in the same
// process.
const VexoSystemModel::NameService& names() { return VexoSystemModel::NameService::getInstance(); }

// The data root comes from ZEL_TEST_DATA, else "data" relative to the working directory; unlike
// dataPath below, this one adds "/models/".
std::string dataFile(const std::string& name) {
    const char* root = std::getenv("ZEL_TEST_DATA");
    return std::string(root != nullptr ? root : "data") + "/models/" + name;
}

// 17 significant digits tell every double apart: the digest compares values, not their print names.
std::string exact(double value) {
    // 0.1 prints as "0.10000000000000001", so two doubles that round to the same shorter text
    // still give different facts.
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

std::string valueText(const VexoValue::Value& value) {
    // Real and interval values are printed exactly; any other value falls back to its print name.
    if (const auto* real = dynamic_cast<const VexoValue::RealValue*>(&value)) {
        return exact(real->getMagnitude());
    }
    if (const auto* interval = dynamic_cast<const VexoValue::IntervalValue*>(&value)) {
        return "[" + exact(interval->getInterval().lower) + "," + exact(interval->getInterval().upper) + "]";
    }
    return VexoExpressionTreeNodes_Impl::ExpressionTreePrintName(true).printName(value);
}

// The print name, whose numbers may be rounded, followed by the exact value of every literal.
std::string treeText(const VexoExpressionTreeNodes::ExpressionNode& tree) {
    std::string literals;
    // The first callback's strings are ignored; the second sees each operand, and only literal
    // operands add their exact value.
    VexoExpressionTreeNodes_Impl::walkInPrintOrder(
        tree, [](const std::string&) {},
        [&literals](const VexoExpressionTreeNodes::ExpressionNode& operand) {
            // A non-variable operand is taken to be an OperandNode, and a non-command one a
            // ConstantOperandNode; both casts are unchecked.
            if (!operand.isVariable() &&
                !static_cast<const VexoExpressionTreeNodes::OperandNode&>(operand).isCommand()) {
                literals +=
                    " " +
                    valueText(*static_cast<const VexoExpressionTreeNodes::ConstantOperandNode&>(operand).getValue());
            }
        });
    return VexoExpressionTreeNodes_Impl::ExpressionTreePrintName(true).printName(tree) + literals;
}

std::string constraintText(const VexoSystemModel::Constraint& constraint) {
    // The suffix keeps an assignment and an equation with the same text as different facts.
    return treeText(*constraint.getExpression()) + (constraint.isAssignment() ? " assigns" : "");
}

void addDomains(const VexoSystemModel::SystemModel& model, std::set<std::string>& facts) {
    for (const auto* domain : model.getDomains()) {
        // The domain kind is recorded as its integer type; interval bounds and enumeration
        // elements follow when the domain is one of those two kinds.
        std::string text = "domain " + names().getName(*domain) + " kind " + std::to_string(domain->getType());
        if (const auto* interval = dynamic_cast<const VexoValue::IntervalDomain*>(domain)) {
            text += " " + exact(interval->getInterval().lower) + " " + exact(interval->getInterval().upper);
        } else if (const auto* enumeration = dynamic_cast<const VexoValue::EnumerationDomain*>(domain)) {
            text += " " + VexoValue::toString(enumeration->getElements(), true);
        }
        facts.insert(text);
    }
}

// Everything a load leaves behind, one sorted line per fact, independent of either file format.
std::set<std::string> digest(const VexoSystemModel::SystemModel& model, const VexoSystemModel::HybridState* state) {
    // A set sorts the facts, so the order a format declares things in does not matter, and
    // identical facts collapse into one.
    std::set<std::string> facts;
    for (const auto* component : model.getComponents()) {
        facts.insert("component " + names().getName(*component));
        for (const auto* location : component->getLocations()) {
            facts.insert("location " + names().getName(*location) + " of " + names().getName(*component));
            for (const auto* constraint : model.getConstraints(*location)) {
                // Constraints belonging to a location carry its name, so moving one to another
                // location changes the digest.
                facts.insert("constraint " + constraintText(*constraint) + " in " + names().getName(*location));
            }
        }
    }
    for (const auto* command : model.getCommands()) {
        facts.insert("command " + names().getName(*command));
    }
    addDomains(model, facts);
    for (const auto* value : names().getConstantValues()) {
        facts.insert("constant " + names().getName(*value) + " = " + valueText(*value));
    }
    for (const auto* variable : model.getVariables()) {
        // "none" stands for a variable without a domain; " state" marks one with a derivative.
        const std::string domain = variable->getDomain() ? names().getName(*variable->getDomain()) : "none";
        facts.insert("variable " + names().getName(*variable) + " type " + std::to_string(variable->getType()) +
                     " domain " + domain + (variable->getDerivative() ? " state" : "") +
                     (variable->isInput() ? " input" : "") + (variable->isOutput() ? " output" : ""));
    }
    for (const auto* constraint : model.getConstraints()) {
        facts.insert("constraint " + constraintText(*constraint));
    }
    for (const auto* transition : model.getTransitions()) {
        std::string resets;
        for (const auto& reset : transition->getResets()) {
            resets += " reset " + names().getName(*reset.first) + "=" + valueText(*reset.second);
        }
        // A transition without a guard still gets the " guard " text, followed by nothing.
        facts.insert("transition " + names().getName(transition->getFrom()) + " -> " +
                     names().getName(transition->getTo()) + " p " + exact(transition->getProbability()) + " guard " +
                     (transition->getGuard() ? constraintText(*transition->getGuard()) : "") + resets);
    }
    // Without a harness the digest stops at the model's own facts.
    if (state == nullptr) {
        return facts;
    }
    for (const auto* component : model.getComponents()) {
        // Only components that the state gives a location add an initial location fact.
        if (const auto* location = state->getLocations().getLocation(*component)) {
            facts.insert("initially " + names().getName(*location));
        }
    }
    for (const auto* variable : model.getVariablePartition().states) {
        // Each state variable records its initial value and process noise.
        facts.insert("initially " + names().getName(*variable) + " = " + valueText(*state->getValue(*variable)) +
                     " noise " + exact(variable->getProcessNoise()));
    }
    const auto& sensor = model.getCovariance().getSensorNoise();
    std::string noise;
    // Only the diagonal of the sensor noise covariance enters the digest.
    for (std::uint64_t i = 0; i < sensor.rows(); ++i) {
        noise += " " + exact(sensor(i, i));
    }
    facts.insert("sensor noise" + noise);
    const auto& p = VexoParameters::Parameters::getInstance();
    // The parameters line includes whether all values are at their defaults, so a harness
    // parameter dropped by a conversion changes the digest.
    facts.insert("parameters " + std::to_string(p.getMaximumCandidateCount()) + " " +
                 std::to_string(p.getMaximumCandidateSize()) + " " + std::to_string(p.getNoiseType()) + " " +
                 std::to_string(p.getIntegratorType()) + " " + exact(p.getHistoryTime()) + " " +
                 std::to_string(p.getFilterType()) + " " + std::to_string(p.areValuesDefault()));
    return facts;
}

class ConverterTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Removes every temporary name handed out, whether or not a file was written under it, and
        // destroys the singleton so the next test starts from fresh parameters.
        for (const auto& file : m_files) {
            std::remove(file.c_str());
        }
        VexoParameters::Parameters::destroy();
    }

    std::string temporary(const std::string& extension) {
        // mkstemp creates a file with a unique name, which is then closed and removed; only the
        // name with the extension appended is kept, and whoever writes to it creates that file.
        char pattern[] = "/tmp/vexoXXXXXX";
        close(mkstemp(pattern));
        std::remove(pattern);
        m_files.push_back(pattern + extension);
        return m_files.back();
    }

    // Loads a model and, when given, its harness into a fresh model; "" stands for none.
    std::set<std::string> load(const std::string& modelFile, const std::string& harnessFile) {
        // Both resets come before reading, because a harness may set parameters and these would
        // otherwise carry over from an earlier load.
        VexoParameters::Parameters::getInstance().reset();
        VexoLoaders_Impl::initializeParsing();
        VexoSystemModel::SystemModel model;
        VexoReaders::Reader reader;
        // EXPECT rather than ASSERT: a failed read is reported and the partly loaded model is
        // still digested, so the comparison below fails too.
        EXPECT_TRUE(reader.readModel(model, modelFile)) << modelFile << ": " << reader.getErrorMessage();
        std::unique_ptr<VexoSystemModel::HybridState> state;
        if (!harnessFile.empty()) {
            // initializeModel returns a state the caller owns; a null one means the harness did
            // not load, and the digest then leaves out the state facts.
            state.reset(reader.initializeModel(model, harnessFile));
            EXPECT_NE(state, nullptr) << harnessFile << ": " << reader.getErrorMessage();
        }
        return digest(model, state.get());
    }

    std::string write(const std::string& extension, const std::string& text) {
        const std::string name = temporary(extension);
        // The unnamed stream is flushed and closed at the end of the statement, before the name is
        // returned.
        std::ofstream(name) << text;
        return name;
    }

    static std::string dataPath(const std::string& name) {
        const char* root = std::getenv("ZEL_TEST_DATA");
        return std::string(root != nullptr ? root : "data") + "/" + name;
    }

    void roundTrip(const std::string& model, const std::string& harness);

    std::vector<std::string> m_files;
};

const char* const EXAMPLES[] = {"electrical", "tank"};

TEST_F(ConverterTest, ShippedXmlTwinsLoadLikeTheirAsciiOriginals) {
    for (const std::string example : EXAMPLES) {
        const auto ascii = load(dataFile(example + ".vam"), dataFile(example + ".vah"));
        // The size check keeps two empty digests from passing as equal.
        EXPECT_GT(ascii.size(), 10u);
        EXPECT_EQ(load(dataFile(example + ".vxm"), dataFile(example + ".vxh")), ascii) << example;
    }
}

// Converts the model (and harness) into the other format and back, flat and nested, and compares
// what each file loads into with what the original loads into.
void ConverterTest::roundTrip(const std::string& model, const std::string& harness) {
    // Only a ".vxm" suffix counts as XML; every other model name is treated as ASCII.
    const bool xml = model.size() > 4 && model.compare(model.size() - 4, 4, ".vxm") == 0;
    const auto original = load(model, harness);
    for (const bool nested : {false, true}) {
        SCOPED_TRACE(model + (nested ? " nested" : " flat"));
        const std::string otherModel = temporary(xml ? ".vam" : ".vxm");
        const std::string otherHarness = temporary(xml ? ".vah" : ".vxh");
        const std::string backModel = temporary(xml ? ".vxm" : ".vam");
        const std::string backHarness = temporary(xml ? ".vxh" : ".vah");
        // Nesting only applies when writing XML, so the flag goes to the first conversion for an
        // ASCII original and to the second for an XML one.
        VexoWriters::Converter::convert({model, otherModel, "", nested && !xml});
        VexoWriters::Converter::convert({otherModel, backModel, "", nested && xml});
        if (!harness.empty()) {
            // Each harness conversion is given the model it belongs to: the original model first,
            // then the converted one.
            VexoWriters::Converter::convert({harness, otherHarness, model, false});
            VexoWriters::Converter::convert({otherHarness, backHarness, otherModel, false});
        }
        // The converted harness is loaded against the converted model, so both must agree with
        // each other as well as with the original.
        EXPECT_EQ(load(otherModel, harness.empty() ? "" : otherHarness), original);
        EXPECT_EQ(load(backModel, harness.empty() ? "" : backHarness), original);
    }
}

TEST_F(ConverterTest, EveryShippedAndBenchmarkModelSurvivesBothWays) {
    const char* const pairs[][2] = {
        {"models/electrical.vam", "models/electrical.vah"},
        {"models/tank.vam", "models/tank.vah"},
        {"models/electrical.vxm", "models/electrical.vxh"},
        {"models/tank.vxm", "models/tank.vxh"},
        {"benchmarks/c17/c17.vam", "benchmarks/c17/c17.vah"},
        {"benchmarks/74182/74182.vam", "benchmarks/74182/74182.vah"},
        {"benchmarks/74283/74283.vam", "benchmarks/74283/74283.vah"},
    };
    for (const auto& pair : pairs) {
        roundTrip(dataPath(pair[0]), dataPath(pair[1]));
    }
}

// Numbers far from one keep their value through both writers; the constraint language has no
// exponent, so a literal is written out in full.
TEST_F(ConverterTest, SmallAndLargeNumbersKeepTheirExactValue) {
    // The domain bounds, the constant interval and the literal 1.5e-21 in the first constraint
    // test values far from one; the last constraint tests a large literal.
    const std::string model = write(".vam", "Domain D Interval -1e-300 1e300\nConstant k Interval 1.38e-23 1.39e-23\n"
                                            "Constant r Real 0.1\nComponent P\nLocation P.on P\n"
                                            "Variable P.x Real true D\nVariable P.y Real false NONE\n"
                                            "Constraint P.xD=0.0000000000000000000015*P.y P.on true\n"
                                            "Constraint P.y=123456789012345680000*r NONE true\n");
    const std::string harness = write(".vah", "Component P on\nStateVariable P.x 1.5e-21 3e-30\n"
                                              "OutputVariable P.y 2.5e-17\n");
    const auto original = load(model, harness);
    // The constant's bounds must load as these exact doubles before the round trip is worth
    // comparing.
    EXPECT_NE(original.count("constant k = [1.3800000000000001e-23,1.3900000000000001e-23]"), 0u);
    roundTrip(model, harness);
}

// A constraint may only name what is declared before it: nested components are written after
// the ones they refer to, and a component named inside another goes inside its element.
TEST_F(ConverterTest, NestedWritingOrdersAndNestsComponentsByName) {
    // Valve's constraint names Tank.level while Valve is declared first, so nested writing has to
    // put Tank before it.
    const std::string valveFirst =
        write(".vam", "Component Valve\nComponent Tank\nVariable Tank.level Real false NONE\n"
                      "Variable Valve.flow Real false NONE\nLocation Valve.open Valve\nLocation Tank.ok Tank\n"
                      "Constraint Valve.flow=2*Tank.level Valve.open true\n");
    roundTrip(valveFirst, "");
    // Plant.Tank is named inside Plant, so nested writing has to place Tank's element within
    // Plant's.
    const std::string dotted =
        write(".vam", "Component Plant\nComponent Plant.Tank\nVariable Plant.Tank.x Real false NONE\n"
                      "Variable Plant.p Real false NONE\nLocation Plant.Tank.ok Plant.Tank\n"
                      "Constraint Plant.Tank.x=Plant.p Plant.Tank.ok true\n");
    roundTrip(dotted, "");
    const std::string nested = temporary(".vxm");
    VexoWriters::Converter::convert({dotted, nested, "", true});
    std::ifstream file(nested);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The expected text puts Plant's variable one level in and Tank's variable one level deeper,
    // each written by its short name.
    EXPECT_NE(text.find("<Component name=\"Plant\">\n    <Variable name=\"p\""), std::string::npos) << text;
    EXPECT_NE(text.find("<Component name=\"Tank\">\n      <Variable name=\"x\""), std::string::npos) << text;
}

// What cannot be written faithfully is refused, and the output is left as it was.
TEST_F(ConverterTest, RefusedConversionLeavesTheOutputAlone) {
    const std::string cyclic =
        write(".vam", "Component A\nComponent B\nVariable A.x Real false NONE\nVariable B.y Real false NONE\n"
                      "Location A.on A\nLocation B.on B\nConstraint A.x=B.y A.on true\n"
                      "Constraint B.y=A.x+1 B.on true\n");
    // The output already exists, so the test can tell whether a refused conversion touched it.
    const std::string output = write(".vxm", "previous contents");
    try {
        VexoWriters::Converter::convert({cyclic, output, "", true});
        ADD_FAILURE() << "components that refer to each other cannot be nested";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "Component 'A' and the components it refers to refer to each other: they "
                                         "cannot be written nested");
    }
    std::ifstream file(output);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>()),
              "previous contents");
    // grep -q fails when ls lists nothing, so a non-zero status means no file beginning with the
    // output name and a dot remains.
    EXPECT_EQ(std::system(("ls " + output + ".* 2>/dev/null | grep -q .").c_str()) != 0, true)
        << "no temporary file is left behind";
    // The same model converts without nesting, and the flat result loads like the original.
    VexoWriters::Converter::convert({cyclic, output, "", false});
    EXPECT_EQ(load(output, ""), load(cyclic, ""));
}

// A parameter away from its default survives both conversions: the digest records whether all are
// at their defaults.
TEST_F(ConverterTest, ExactConsistencyCheckSurvivesConversion) {
    const std::string model = dataFile("tank.vam");
    const std::string harness = temporary(".vah");
    {
        std::ifstream shipped(dataFile("tank.vah"));
        std::ofstream copy(harness);
        // The shipped harness is copied with one extra line that moves a parameter away from its
        // default.
        copy << shipped.rdbuf() << "Parameter consistencyCheck exact\n";
    }
    const std::string xmlHarness = temporary(".vxh");
    const std::string asciiHarness = temporary(".vah");
    VexoWriters::Converter::convert({harness, xmlHarness, model, false});
    VexoWriters::Converter::convert({xmlHarness, asciiHarness, model, false});
    // load resets the parameters before reading, so each check of exact consistency reflects only
    // the harness loaded just before it.
    const auto original = load(model, harness);
    EXPECT_TRUE(VexoParameters::Parameters::getInstance().isExactConsistency());
    EXPECT_EQ(load(model, xmlHarness), original);
    EXPECT_EQ(load(model, asciiHarness), original);
    EXPECT_TRUE(VexoParameters::Parameters::getInstance().isExactConsistency());
}

TEST_F(ConverterTest, RefusesPairsOfExtensionsItCannotConvert) {
    // A pair of the same format, a model converted into a harness, and a pair of scenario
    // extensions are each refused with invalid_argument.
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
            // rfind from position 0 checks that the message begins with the expected text,
            // allowing more after it.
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
         dataFile("tank.vah") + ":1: Component: Loading ASCII Harness - Cannot find Component 'Tank' specified in "
                                "harness file"},
    };
    for (const auto& c : cases) {
        try {
            VexoWriters::Converter::convert(c.options);
            ADD_FAILURE() << c.message;
        } catch (const std::runtime_error& e) {
            // Each of these refusals is a runtime_error, and its message must match exactly.
            EXPECT_EQ(e.what(), c.message);
        }
    }
}

} // namespace

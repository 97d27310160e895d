#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include "loading/ConstraintParserState.h"
#include "loading/Parameters.h"
#include "loading/Reader.h"
#include "model/DependencyGraph.h"
#include "model/HybridState.h"
#include "model/NameService.h"
#include "model/SystemModel.h"

using namespace VexoSystemModel;

namespace {

using LocationSet = DependencyGraph::LocationSet;

// The c17 gate circuit of the shared benchmarks: six NAND gates, each with its constraint in its
// "nominal" location. Wiring: z1 = gate10(i1, i3), z2 = gate11(i3, i4), z3 = gate16(i2, z2),
// z4 = gate19(z2, i5), o1 = gate22(z1, z3), o2 = gate23(z3, z4).
class DependencyGraphCircuitTest : public ::testing::Test {
protected:
    void SetUp() override {
        VexoParameters::Parameters::getInstance().reset();
        VexoLoaders_Impl::initializeParsing();
        m_model = std::make_unique<SystemModel>();
    }
    void TearDown() override {
        m_state.reset();
        m_model.reset();
        VexoParameters::Parameters::destroy();
        if (!m_copy.empty()) {
            std::remove(m_copy.c_str());
        }
    }

    // The circuits ship with the project's test data.
    static std::string benchmarkFile(const std::string& name) {
        const char* data = std::getenv("ZEL_TEST_DATA");
        const std::string root = std::string(data != nullptr ? data : "data") + "/benchmarks";
        return root + "/c17/" + name;
    }

    // The circuit text with every gate constraint marked as an assignment of its output.
    std::string assignmentCopy() {
        std::ifstream in(benchmarkFile("c17.vam"));
        std::ostringstream out;
        for (std::string line; std::getline(in, line);) {
            const std::string plain = " false";
            if (line.rfind("Constraint ", 0) == 0 && line.size() > plain.size() &&
                line.compare(line.size() - plain.size(), plain.size(), plain) == 0) {
                line.replace(line.size() - plain.size(), plain.size(), " true");
            }
            out << line << '\n';
        }
        char pattern[] = "/tmp/c17XXXXXX";
        close(mkstemp(pattern));
        std::remove(pattern);
        m_copy = std::string(pattern) + ".vam";
        std::ofstream(m_copy) << out.str();
        return m_copy;
    }

    void load(const std::string& modelFile) {
        ASSERT_TRUE(m_reader.readModel(*m_model, modelFile)) << modelFile << ": " << m_reader.getErrorMessage();
        m_state.reset(m_reader.initializeModel(*m_model, benchmarkFile("c17-depgraph.vah")));
        ASSERT_NE(m_state, nullptr) << m_reader.getErrorMessage();
        ASSERT_TRUE(VexoParameters::Parameters::getInstance().isUsingDependencyGraphs());
        DependencyGraph::ConstraintList constraints;
        m_model->getAllConstraints(constraints);
        ASSERT_EQ(constraints.size(), 6u);
        m_graph = std::make_unique<DependencyGraph>(constraints, m_model->getVariables());
    }

    static const Variable& wire(const std::string& name) {
        const Variable* variable = NameService::getInstance().findVariable(name, true, nullptr);
        if (variable == nullptr) {
            throw std::runtime_error("no wire " + name);
        }
        return *variable;
    }
    static LocationSet nominal(std::initializer_list<const char*> gates) {
        LocationSet locations;
        for (const char* gate : gates) {
            const Location* location =
                NameService::getInstance().findLocation(std::string(gate) + ".nominal", true, nullptr);
            if (location == nullptr) {
                throw std::runtime_error(std::string("no gate ") + gate);
            }
            locations.insert(location);
        }
        return locations;
    }
    // The constraint of a gate's nominal location.
    const Constraint& gate(const char* name) const {
        return *m_model->getConstraints(**nominal({name}).begin()).front();
    }

    std::unique_ptr<SystemModel> m_model;
    std::unique_ptr<HybridState> m_state;
    std::unique_ptr<DependencyGraph> m_graph;
    VexoReaders::Reader m_reader;
    std::string m_copy;
};

// Every gate constraint is an equation, and the gates are wired into one connected net, so every
// wire and every gate depends on all six nominal locations and never on a faulty one.
TEST_F(DependencyGraphCircuitTest, EquationsMakeEveryGateDependOnTheWholeCircuit) {
    ASSERT_NO_FATAL_FAILURE(load(benchmarkFile("c17.vam")));
    const LocationSet all = nominal({"gate10", "gate11", "gate16", "gate19", "gate22", "gate23"});
    for (const char* name : {"i1", "i5", "z2", "o1", "o2"}) {
        EXPECT_EQ(m_graph->getLocationDependencies(wire(name)), all) << name;
        EXPECT_TRUE(m_graph->getStateDependencies(wire(name)).empty()) << name;
    }
    EXPECT_EQ(m_graph->getLocationDependencies(gate("gate10")), all);
    EXPECT_EQ(m_graph->getLocationDependencies(gate("gate23")), all);
}

// As assignments the gates carry influence from inputs to outputs only: an output depends on the
// gates in its input cone.
TEST_F(DependencyGraphCircuitTest, AssignmentsFollowTheInputConeOfEachWire) {
    ASSERT_NO_FATAL_FAILURE(load(assignmentCopy()));
    const std::pair<const char*, LocationSet> wires[] = {
        {"i3", {}},
        {"z1", nominal({"gate10"})},
        {"z2", nominal({"gate11"})},
        {"z3", nominal({"gate11", "gate16"})},
        {"o1", nominal({"gate10", "gate11", "gate16", "gate22"})},
        {"o2", nominal({"gate11", "gate16", "gate19", "gate23"})},
    };
    for (const auto& each : wires) {
        EXPECT_EQ(m_graph->getLocationDependencies(wire(each.first)), each.second) << each.first;
    }
    EXPECT_EQ(m_graph->getLocationDependencies(gate("gate10")), nominal({"gate10"})) << "fed by circuit inputs only";
    EXPECT_EQ(m_graph->getLocationDependencies(gate("gate19")), nominal({"gate11", "gate19"}));
}

} // namespace

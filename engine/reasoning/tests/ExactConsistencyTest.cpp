#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "reasoning/tests/DiagnosisFixture.h"
#include "reasoning/tests/GateCircuit.h"

namespace {

// Three measured sums of two unknowns, x and y: f = x + y, g = x + 2y, h = 3x + y. Each sum is
// checked on its own by propagation, which never learns x or y; only a search sees that three
// equations in two unknowns may have no solution.
const char* const LINEAR_MODEL = "Variable x Real false NONE\nVariable y Real false NONE\n"
                                 "Variable f Real false NONE\nVariable g Real false NONE\n"
                                 "Variable h Real false NONE\nComponent sums\nLocation nominal sums\n"
                                 "Location broken sums\nConstraint f=x+y sums.nominal false\n"
                                 "Constraint g=x+(2*y) sums.nominal false\nConstraint h=(3*x)+y sums.nominal false\n"
                                 "Transition sums.nominal sums.broken 0.01 UNGUARDED\n";

class ExactConsistencyTest : public DiagnosisFixture {};

struct LinearCase {
    const char* check;
    double h;
    bool faultless;
};

void PrintTo(const LinearCase& c, std::ostream* os) { *os << c.check << " h = " << c.h; }

class LinearSystemTest : public ExactConsistencyTest, public ::testing::WithParamInterface<LinearCase> {};

TEST_P(LinearSystemTest, OverDeterminedLinearSystemIsFaultlessOnlyWhenSolvable) {
    const LinearCase& c = GetParam();
    const std::string harness = std::string("Component sums nominal\nOutputVariable f 0\nOutputVariable g 0\n"
                                            "OutputVariable h 0\nParameter consistencycheck ") +
                                c.check + "\n";
    ASSERT_EQ(loadTexts(LINEAR_MODEL, harness), "");
    std::ostringstream h;
    h << c.h;
    stepThrough(reportScenarioText("0 OBSERVE f 3\n0 OBSERVE g 4\n0 OBSERVE h " + h.str() + "\n"));
    EXPECT_EQ(m_engine->isFaultless(), c.faultless);
    if (!c.faultless) {
        EXPECT_EQ(currentDestinations(), (std::vector<std::vector<std::string>>{{"sums.broken"}}));
    }
}

// x = 2, y = 1 solves the first two equations; h = 7 agrees with them, h = 100 does not.
INSTANTIATE_TEST_SUITE_P(Sums, LinearSystemTest,
                         ::testing::Values(LinearCase{"propagation", 100.0, true}, LinearCase{"exact", 100.0, false},
                                           LinearCase{"exact", 7.0, true}, LinearCase{"exact", 7.5, false}));

// The outputs' noise widens what they admit: a constant noise of 0.5 on h lets 7.4 pass, 0.3 does not.
class OutputNoiseTest : public ExactConsistencyTest, public ::testing::WithParamInterface<double> {};

TEST_P(OutputNoiseTest, RealOutputsAgreeWithinTheirNoise) {
    const double noise = GetParam();
    std::ostringstream harness;
    harness << "Component sums nominal\nOutputVariable f 0\nOutputVariable g 0\nOutputVariable h " << noise
            << "\nParameter noisemodel constant\nParameter consistencycheck exact\n";
    ASSERT_EQ(loadTexts(LINEAR_MODEL, harness.str()), "");
    stepThrough(reportScenarioText("0 OBSERVE f 3\n0 OBSERVE g 4\n0 OBSERVE h 7.4\n"));
    EXPECT_EQ(m_engine->isFaultless(), noise > 0.4);
}

INSTANTIATE_TEST_SUITE_P(Noises, OutputNoiseTest, ::testing::Values(0.5, 0.3));

std::string dataRoot() {
    const char* root = std::getenv("ZEL_TEST_DATA");
    return root != nullptr ? root : ZEL_SOURCE_DATA;
}

struct Observation {
    std::string circuit;
    std::string name;
    unsigned minimalCardinality;
};

void PrintTo(const Observation& row, std::ostream* os) { *os << row.name; }

// The shipped observations of up to three faults: four and five take from seconds to more than the
// harness's minute of generation time under "-compare", where a failed witness blames every gate.
std::vector<Observation> shippedObservations() {
    std::vector<Observation> rows;
    std::ifstream input(dataRoot() + "/benchmarks/expected.tsv");
    std::string line;
    std::getline(input, line);
    while (std::getline(input, line)) {
        std::istringstream cells(line);
        Observation row;
        cells >> row.circuit >> row.name >> row.minimalCardinality;
        if (row.minimalCardinality <= 3) {
            rows.push_back(row);
        }
    }
    return rows;
}

std::string rowName(const ::testing::TestParamInfo<std::tuple<Observation, const char*>>& info) {
    std::string suffix = std::get<1>(info.param);
    suffix.erase(std::remove(suffix.begin(), suffix.end(), '-'), suffix.end());
    return std::get<0>(info.param).name.substr(4) + (suffix.empty() ? "" : "_" + suffix);
}

// With exact consistency the first candidate explains the observation, also where outputs are only
// compared with predictions (the "-compare" harnesses) and propagation alone accepts candidates that
// explain nothing.
class ExactBenchmarkTest : public DiagnosisFixture,
                           public ::testing::WithParamInterface<std::tuple<Observation, const char*>> {};

TEST_P(ExactBenchmarkTest, FirstCandidateExplainsTheObservation) {
    const Observation& row = std::get<0>(GetParam());
    const std::string folder = dataPath("benchmarks/" + row.circuit + "/");
    std::ifstream harnessFile(folder + row.circuit + std::get<1>(GetParam()) + ".vah");
    std::stringstream harness;
    harness << harnessFile.rdbuf() << "Parameter consistencycheck exact\n";
    std::ifstream modelFile(folder + row.circuit + ".vam");
    std::stringstream model;
    model << modelFile.rdbuf();
    ASSERT_EQ(loadTexts(model.str(), harness.str()), "");
    const std::string scenario = folder + "scenarios/" + row.name + ".vas";
    stepThrough(reportScenarioFile(scenario));
    ASSERT_EQ(current().size(), 1u);
    std::set<std::string> faulty;
    for (const std::string& location : destinations(*current().front())) {
        faulty.insert(location.substr(0, location.find('.')));
    }
    EXPECT_EQ(faulty.size(), row.minimalCardinality);
    const GateCircuit circuit(folder + row.circuit + ".vam");
    EXPECT_TRUE(circuit.explains(faulty, GateCircuit::readObservation(scenario)));
}

INSTANTIATE_TEST_SUITE_P(Shipped, ExactBenchmarkTest,
                         ::testing::Combine(::testing::ValuesIn(shippedObservations()),
                                            ::testing::Values("", "-compare")),
                         rowName);

} // namespace

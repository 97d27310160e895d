/*
 * Tests loading of ASCII harness files against a small model: component P with locations on and
 * off and variables h, u, y and b, and a component Q without locations. Each refused line must
 * give its message, prefixed by the file, the line number and the declaration's first word.
 * Parameter words are read in any letter case, and the Parameters singleton checks ranges and
 * keeps some values across reset. The remaining tests cover noises, the covariance matrices,
 * initial values, missing initial declarations, and the RunInitializer's own checks.
 */
#include <cmath>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "filters/SquareMatrix.h"
#include "loading/ParameterSetter.h"
#include "loading/Parameters.h"
#include "loading/RunInitializer.h"
#include "model/Component.h"
#include "model/Covariance.h"
#include "model/NameService.h"
#include "model/Variable.h"
#include "model/VariablePartition.h"
#include "testing/CaseName.h"
#include "testing/LoadingFixture.h"
#include "values/BooleanValue.h"
#include "values/RealValue.h"
#include "values/Value.h"
#include "values/ValueCreator.h"

namespace {

using VexoParameters::Parameters;

// The field after the type marks a state variable, and only P.h has true there. It is therefore
// the one variable every harness must give an initial value. P.b is Boolean, which matters for the
// filter type check.
const char* const MODEL = "Component P\nLocation P.on P\nLocation P.off P\nComponent Q\n"
                          "Variable P.h Real true NONE\nVariable P.u Real false NONE\nVariable P.y Real false NONE\n"
                          "Variable P.b Boolean false NONE\n";

class HarnessTest : public LoadingFixture {
protected:
    void SetUp() override {
        LoadingFixture::SetUp();
        // Every test needs this model, so a load failure stops the test at once.
        ASSERT_EQ(loadModel(MODEL), "");
    }

    std::string harness(const std::string& lines) {
        // Prepends P's initial location and h's initial value, the two lines any complete harness
        // needs, so each test adds only what it checks.
        return loadHarness("Component P on\nStateVariable P.h 1\n" + lines);
    }

    Parameters& parameters() { return Parameters::getInstance(); }
};

struct Case {
    const char* lines;
    const char* expected;
};

const Case LINE_CHECKS[] = {
    {"Component Z on", "Loading ASCII Harness - Cannot find Component 'Z' specified in harness file"},
    {"Component P idle", "Loading ASCII Harness - Cannot find Location 'P.idle' specified in harness file"},
    {"Component Q P.on", "Loading ASCII Harness - Component 'Q' does not have Locations."},
    {"InputVariable P.zz", "Cannot find variable specified in harness file: 'P.zz'"},
    {"StateVariable P.u 1", "Variable: P.u specified in harness file is not a state variable"},
    {"StateVariable P.h 2", "Initial Value already given for P.h"},
    {"StateVariable P.zz 2 -1", "Negative value for process noise"},
    {"OutputVariable P.y -0.5", "Negative value for sensor noise"},
    {"Widget P", "Unknown Object Type: 'Widget' in harness file: FILE"},
    {"Parameter colour red", "Unknown or unimplemented parameter: colour"},
    {"Parameter maximumcandidatecount 0", "Invalid value for maximum Candidate count parameter in harness file"},
    {"Parameter historytime 0", "Invalid value for History Time parameter in harness file: 0"},
    {"Parameter minimumCandidateProbability 0.5x",
     "Invalid value for minimum Candidate probability parameter in harness file"},
    {"Parameter minimumCandidateProbability nan",
     "Invalid value for minimum Candidate probability parameter in harness file"},
    {"Parameter historytime nan", "Invalid value for History Time parameter in harness file: nan"},
    {"Parameter historytime inf", "Invalid value for History Time parameter in harness file: inf"},
    {"OutputVariable P.y nan", "Unable to parse the output variable information of the harness file"},
    {"OutputVariable P.y 0x10", "Unable to parse the output variable information of the harness file"},
    {"StateVariable P.h 2 inf", "Unable to parse the state variable information of the harness file"},
    {"Parameter filtertype kalmanfilter", "Must use ConstraintSystem if non-real variables."},
    {"Parameter filtertype magic", "Unknown or unimplemented Filter type: magic in Harness file"},
    {"Parameter noisemodel loud", "Invalid value for Noise Model parameter in harness file"},
    {"Parameter integrator simpson", "Invalid value for Integrator parameter in harness file"},
    {"Parameter prefernewercandidates maybe",
     "Invalid value for test-newer-candidates-first parameter in harness file"},
    {"Parameter commandstobacktrackacross 3x",
     "Invalid value for commands-to-backtrack-across parameter in harness file"},
    {"Parameter consistencycheck exactly", "Invalid value for consistency check parameter in harness file"},
};

// Runs one test per entry of LINE_CHECKS.
class HarnessLineTest : public HarnessTest, public ::testing::WithParamInterface<Case> {};

TEST_P(HarnessLineTest, LineChecksRefuseWithTheirMessages) {
    const std::string file =
        writeFile(std::string("Component P on\nStateVariable P.h 1\n") + GetParam().lines + "\n", ".vah");
    std::string expected = GetParam().expected;
    // The expected message's FILE is replaced by the path of the file just written.
    if (expected.find("FILE") != std::string::npos) {
        expected.replace(expected.find("FILE"), 4, file);
    }
    // The bad declaration is on the third line; its first word names it.
    const std::string lines = GetParam().lines;
    expected = file + ":3: " + lines.substr(0, lines.find(' ')) + ": " + expected;
    // On refusal initializeModel returns null, and the reader keeps the message.
    m_state.reset(m_reader.initializeModel(*m_model, file));
    EXPECT_EQ(m_state, nullptr);
    EXPECT_EQ(m_reader.getErrorMessage(), expected);
}

INSTANTIATE_TEST_SUITE_P(Refused, HarnessLineTest, ::testing::ValuesIn(LINE_CHECKS),
                         [](const auto& info) { return caseName(info.index, info.param.lines); });

TEST_F(HarnessTest, ParameterWordsInAnyLetterCase) {
    // "unbounded" maps to Parameters::UNBOUNDED. "3x" is read as 3 for candidate size, unlike
    // commandstobacktrackacross in the table, where it is refused. Setting the generation time
    // also sets its default, and any accepted value clears areValuesDefault.
    ASSERT_EQ(harness("Parameter MaximumCandidateCount unbounded\nParameter maximumcandidatesize 3x\n"
                      "Parameter HISTORYTIME 2.5\nParameter NoiseModel CONSTANT\nParameter integrator Runge-Kutta\n"
                      "Parameter maximumcandidategenerationtime 7\nParameter useDependencyGraphs FALSE\n"
                      "Parameter systemLocationchangestobacktrackacross 4\nParameter filtertype Constraints\n"),
              "");
    EXPECT_EQ(parameters().getMaximumCandidateCount(), Parameters::UNBOUNDED);
    EXPECT_EQ(parameters().getMaximumCandidateSize(), 3u);
    EXPECT_DOUBLE_EQ(parameters().getHistoryTime(), 2.5);
    EXPECT_EQ(parameters().getNoiseType(), VexoParameters::CONSTANT_NOISE);
    EXPECT_EQ(parameters().getIntegratorType(), VexoParameters::RUNGE_KUTTA);
    EXPECT_EQ(parameters().getMaximumCandidateGenerationTime(), 7u);
    EXPECT_EQ(parameters().getDefaultCandidateGenerationTime(), 7u);
    EXPECT_FALSE(parameters().isUsingDependencyGraphs());
    EXPECT_EQ(parameters().getBacktrackingLocationCount(), 4u);
    EXPECT_FALSE(parameters().areValuesDefault());
}

TEST_F(HarnessTest, ConsistencyCheckIsPropagationUnlessExactIsAsked) {
    // Propagation is the starting mode. EXACT in any case switches to exact, propagation switches
    // back, and reset returns to propagation.
    EXPECT_FALSE(parameters().isExactConsistency());
    ASSERT_EQ(harness("Parameter ConsistencyCheck EXACT\n"), "");
    EXPECT_TRUE(parameters().isExactConsistency());
    EXPECT_FALSE(parameters().areValuesDefault());
    ASSERT_EQ(harness("Parameter consistencycheck propagation\n"), "");
    EXPECT_FALSE(parameters().isExactConsistency());
    ASSERT_EQ(harness("Parameter consistencycheck exact\n"), "");
    parameters().reset();
    EXPECT_FALSE(parameters().isExactConsistency());
}

TEST_F(HarnessTest, ResetKeepsBacktrackingCountsAndGenerationDefault) {
    // After reset, areValuesDefault is true and the candidate count reads 1. Yet the command
    // backtracking count and the default generation time keep the values set here.
    ASSERT_EQ(harness("Parameter commandstobacktrackacross 2\nParameter maximumcandidategenerationtime 9\n"
                      "Parameter maximumcandidatecount 4\n"),
              "");
    parameters().reset();
    EXPECT_TRUE(parameters().areValuesDefault());
    EXPECT_EQ(parameters().getBacktrackingCommandCount(), 2u);
    EXPECT_EQ(parameters().getDefaultCandidateGenerationTime(), 9u);
    EXPECT_EQ(parameters().getMaximumCandidateCount(), 1u);
}

TEST_F(HarnessTest, StoreRefusesOutOfRangeValues) {
    // Turns a setter call into its std::invalid_argument message, or "accepted" when nothing is
    // thrown.
    auto message = [](auto action) {
        try {
            action();
        } catch (const std::invalid_argument& e) {
            return std::string(e.what());
        }
        return std::string("accepted");
    };
    Parameters& p = parameters();
    // NaN fails both the probability and history-time checks. A history time of -1 is accepted
    // while -2 is refused. Integers cast to the filter and transition enumerations are refused
    // here. Generation stays bounded until the count is set to UNBOUNDED.
    EXPECT_EQ(message([&] { p.setMaximumCandidateCount(0); }), "Zero forbidden for maximum Candidate count");
    EXPECT_EQ(message([&] { p.setNumberOfConsistencyChecks(0); }), "Zero forbidden for number of consistency checks.");
    EXPECT_EQ(message([&] { p.setMinimumCandidateProbability(1.5); }), "Probability out of range");
    EXPECT_EQ(message([&] { p.setHistoryTime(-2.0); }), "Negative history time");
    EXPECT_EQ(message([&] { p.setHistoryTime(-1.0); }), "accepted");
    EXPECT_EQ(message([&] { p.setMinimumCandidateProbability(std::nan("")); }), "Probability out of range");
    EXPECT_EQ(message([&] { p.setHistoryTime(std::nan("")); }), "Negative history time");
    EXPECT_EQ(message([&] { p.setFilterType(static_cast<VexoParameters::FilterType>(4)); }),
              "Invalid value for Filter Type parameter.");
    EXPECT_EQ(message([&] { p.setTransitionType(static_cast<VexoParameters::TransitionType>(3)); }),
              "Invalid value for TransitionType parameter");
    EXPECT_TRUE(p.isCandidateGenerationBounded());
    p.setMaximumCandidateCount(Parameters::UNBOUNDED);
    EXPECT_FALSE(p.isCandidateGenerationBounded());
}

TEST_F(HarnessTest, ObsoleteParametersOnlyWarn) {
    std::ostringstream captured;
    // cerr is pointed at captured's buffer and restored before captured goes out of scope, so cerr
    // is never left with a destroyed buffer.
    auto* old = std::cerr.rdbuf(captured.rdbuf());
    const std::string result = harness("Parameter noisepresent yes\n");
    std::cerr.rdbuf(old);
    EXPECT_EQ(result, "");
    EXPECT_EQ(captured.str(), "NoisePresent parameter is no longer necessary and will be ignored. Please remove it "
                              "from the harness file.\n");
    // The obsolete word only warns and changes no parameter.
    EXPECT_TRUE(parameters().areValuesDefault());
}

TEST_F(HarnessTest, NoisesAndCovariance) {
    // Starts P in off, marks u as an input, declares y twice with a noise only the first time, and
    // gives h the value 2.5 with process noise 0.04. Each covariance matrix then has one row, for
    // the single state and the single output.
    ASSERT_EQ(loadHarness("Component P off\nInputVariable P.u\nOutputVariable P.y 0.3\nOutputVariable P.y\n"
                          "StateVariable P.h 2.5 0.04\n"),
              "");
    const auto& names = VexoSystemModel::NameService::getInstance();
    const auto* y = names.findVariable("P.y", true, nullptr);
    const auto* h = names.findVariable("P.h", true, nullptr);
    EXPECT_TRUE(names.findVariable("P.u", true, nullptr)->isInput());
    // Declaring the output again keeps the noise given first.
    EXPECT_DOUBLE_EQ(y->getSensorNoise(), 0.3);
    EXPECT_DOUBLE_EQ(h->getProcessNoise(), 0.04);
    const auto& covariance = m_model->getCovariance();
    ASSERT_EQ(covariance.getProcessNoise().rows(), 1u);
    EXPECT_DOUBLE_EQ(covariance.getProcessNoise()(0, 0), 0.04);
    ASSERT_EQ(covariance.getSensorNoise().rows(), 1u);
    EXPECT_DOUBLE_EQ(covariance.getSensorNoise()(0, 0), 0.3);
    ASSERT_NE(m_state->getValue(*h), nullptr);
    std::ostringstream value;
    value << *m_state->getValue(*h);
    EXPECT_EQ(value.str(), "2.5");
}

TEST_F(HarnessTest, OutputWithoutNoiseKeepsTheVariablesOwnNoise) {
    // Without a noise, y keeps the variable's default sensor noise, and it still gets a row in the
    // sensor covariance.
    ASSERT_EQ(harness("OutputVariable P.y\n"), "");
    const auto* y = VexoSystemModel::NameService::getInstance().findVariable("P.y", true, nullptr);
    EXPECT_DOUBLE_EQ(y->getSensorNoise(), VexoSystemModel::Variable::DEFAULT_NOISE);
    ASSERT_EQ(m_model->getCovariance().getSensorNoise().rows(), 1u);
    EXPECT_DOUBLE_EQ(m_model->getCovariance().getSensorNoise()(0, 0), 1e-8);
}

// Known only at the end of the file, which is where the message points.
TEST_F(HarnessTest, MissingInitialLocationIsNamed) {
    const std::string message = loadHarness("StateVariable P.h 1\n");
    EXPECT_EQ(message, m_files.back() +
                           ":1: At least one initial location or value is missing: no initial location for "
                           "Component 'P'");
}

TEST_F(HarnessTest, MissingInitialValueIsNamed) {
    const std::string message = loadHarness("Component P on\n\n");
    EXPECT_EQ(message, m_files.back() + ":2: At least one initial location or value is missing: no initial value for "
                                        "StateVariable 'P.h'");
}

class RunInitializerTest : public HarnessTest {};

// Drives RunInitializer directly, without a harness file. Each setter refuses with its own
// message, and zero process noise is accepted. A second initial value replaces the first, so 2 is
// read back. Once the first hybrid state is created, a second createHybridState is refused.
TEST_F(RunInitializerTest, ChecksItsDeclarations) {
    VexoLoaders::RunInitializer init(*m_model);
    const auto& names = VexoSystemModel::NameService::getInstance();
    const auto& h = *names.findVariable("P.h", true, nullptr);
    const auto& u = *names.findVariable("P.u", true, nullptr);
    auto message = [](auto action) {
        try {
            action();
        } catch (const std::runtime_error& e) {
            return std::string(e.what());
        }
        return std::string("accepted");
    };
    EXPECT_EQ(message([&] { init.setProcessNoise(h, -0.5); }), "Negative value for noise");
    EXPECT_EQ(message([&] { init.setProcessNoise(h, 0.0); }), "accepted");
    EXPECT_EQ(message([&] { init.setProcessNoise(u, 1.0); }), "Can't set process noise for a non-state Variable");
    EXPECT_EQ(message([&] { init.setSensorNoise(u, 1.0); }), "The Variable is not an output Variable");
    EXPECT_EQ(message([&] { init.getSensorNoise(u); }), "The Variable is not an output Variable");
    EXPECT_EQ(message([&] { init.setInitialValue(u, VexoValue::ValueCreator::createRealValue("1", nullptr)); }),
              "The Variable is not a state Variable");
    EXPECT_EQ(message([&] { init.setInitialValue(h, VexoValue::ValueCreator::createBooleanValue("true")); }),
              "The state Variable and Value have different types");
    const auto* q = names.findComponent("Q", true, nullptr);
    const auto* on = names.findLocation("P.on", true, nullptr);
    EXPECT_EQ(message([&] { init.setInitialLocation(*q, *on); }), "The Location does not belong to the Component");
    init.setInitialValue(h, VexoValue::ValueCreator::createRealValue("1", nullptr));
    init.setInitialValue(h, VexoValue::ValueCreator::createRealValue("2", nullptr));
    std::ostringstream value;
    value << *init.getInitialValue(h);
    EXPECT_EQ(value.str(), "2");
    init.setInitialLocation(*names.findComponent("P", true, nullptr), *on);
    // The test takes ownership of the created state.
    std::unique_ptr<VexoSystemModel::HybridState> state(init.createHybridState());
    EXPECT_NE(state, nullptr);
    EXPECT_EQ(message([&] { init.createHybridState(); }), "Only one HybridState can be created.");
}

} // namespace

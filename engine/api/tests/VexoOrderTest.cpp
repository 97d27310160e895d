/*
 * Checks that the Vexo facade enforces its call order and reports misuse as exceptions with fixed
 * messages. Each operation names what must be loaded first, and negative times are refused before
 * any other check. A second model needs resetAll first, and getDiagnosis and continueStep need an
 * earlier step. Unknown names and bad values are reported with the reader's wording.
 * runtimeMessage turns whatever a call throws into a string the tests can compare. Further tests
 * follow the phase through loading and the first report, and choose trace and error streams by
 * name: a file, "cout", "cerr" or the empty name.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>

#include "api/Tracing.h"
#include "api/tests/VexoFixture.h"
#include "testing/CaseName.h"

namespace {

using Call = std::function<void(VexoAPI::Vexo&)>;

// The message of the runtime error the call throws, or "" when it throws none.
std::string runtimeMessage(VexoAPI::Vexo& vexo, const Call& call) {
    // std::invalid_argument derives from std::logic_error, not std::runtime_error, so it needs its
    // own catch. Its message gets a prefix so that the two kinds can be told apart. Any other
    // exception escapes and fails the test.
    try {
        call(vexo);
    } catch (const std::invalid_argument& e) {
        return std::string("invalid argument: ") + e.what();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

// withoutModel is the message expected on a fresh facade, and withoutHarness the one expected once
// only the model is loaded. An empty withoutHarness means that second check is skipped.
struct OrderCase {
    const char* name;
    Call call;
    const char* withoutModel;
    const char* withoutHarness;
};

// step and run share their messages. Loading a harness only needs a model, so its case has no
// message for a missing harness.
const OrderCase ORDER_CASES[] = {
    {"report command", [](VexoAPI::Vexo& v) { v.reportCommand(1, "Relay1.cmdClose"); },
     "Cannot report command before loading model.", "Cannot report command before loading harness."},
    {"report observation", [](VexoAPI::Vexo& v) { v.reportObservation(1, "Load.sensedCurrent", "2"); },
     "Cannot report observation before loading model.", "Cannot report observation before loading harness."},
    {"reset state", [](VexoAPI::Vexo& v) { v.resetState(1, "Load.current", "2"); },
     "Cannot reset state before loading model.", "Cannot reset state before loading harness."},
    {"step", [](VexoAPI::Vexo& v) { v.step(1); }, "Cannot run without loading a model.",
     "Cannot run without loading a harness."},
    {"run", [](VexoAPI::Vexo& v) { v.run(); }, "Cannot run without loading a model.",
     "Cannot run without loading a harness."},
    {"load harness", [](VexoAPI::Vexo& v) { v.loadHarness("h.vah"); }, "Cannot load harness before loading model.", ""},
    {"load scenario", [](VexoAPI::Vexo& v) { v.loadScenario("s.vas"); }, "Cannot load scenario before loading model.",
     "Cannot load scenario before loading harness."},
};

} // namespace

class VexoOrderTest : public VexoFixture {};

class LoadOrderTest : public VexoFixture, public ::testing::WithParamInterface<OrderCase> {};

// The expected messages show that the order check comes before any named file is opened: "h.vah"
// and "s.vas" are never read here.
TEST_P(LoadOrderTest, EachOperationNamesWhatMustBeLoadedFirst) {
    EXPECT_EQ(runtimeMessage(*m_vexo, GetParam().call), GetParam().withoutModel);
    m_vexo->loadModel(dataFile("electrical.vam"));
    // Testing the first character checks whether the C string is empty.
    if (*GetParam().withoutHarness != '\0') {
        EXPECT_EQ(runtimeMessage(*m_vexo, GetParam().call), GetParam().withoutHarness);
    }
}

// Each instance is named from its index and its case name.
INSTANTIATE_TEST_SUITE_P(Operations, LoadOrderTest, ::testing::ValuesIn(ORDER_CASES),
                         [](const auto& info) { return caseName(info.index, info.param.name); });

// Nothing is loaded, yet each expected message is about the negative time rather than the missing
// model, so the time check runs first.
TEST_F(VexoOrderTest, NegativeTimesAreRefusedBeforeAnythingElse) {
    const struct {
        Call call;
        const char* message;
    } cases[] = {
        {[](VexoAPI::Vexo& v) { v.reportCommand(-1, "x"); }, "Cannot report command for negative time step."},
        {[](VexoAPI::Vexo& v) { v.reportObservation(-1, "x", "1"); },
         "Cannot report observation for negative time step."},
        {[](VexoAPI::Vexo& v) { v.resetState(-1, "x", "1"); }, "Cannot reset state for negative time step."},
        {[](VexoAPI::Vexo& v) { v.step(-0.5); }, "Cannot step for negative time step."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(runtimeMessage(*m_vexo, c.call), std::string("invalid argument: ") + c.message);
    }
}

// The message for a second model begins with fixed text and includes the new file's name, while a
// second harness gets a different message. After resetAll the facade is back at phase 0 and
// pristine, so a different model and harness load up to phase 2.
TEST_F(VexoOrderTest, ASecondModelOrHarnessNeedsAResetFirst) {
    loadElectrical();
    const std::string again = runtimeMessage(*m_vexo, [](VexoAPI::Vexo& v) { v.loadModel("other.vam"); });
    EXPECT_EQ(again.rfind("A model has already been loaded. ", 0), 0u) << again;
    EXPECT_NE(again.find("other.vam"), std::string::npos) << again;
    EXPECT_EQ(runtimeMessage(*m_vexo, [](VexoAPI::Vexo& v) { v.loadHarness("h.vah"); }),
              "The model is already initialized.");
    m_vexo->resetAll();
    EXPECT_EQ(m_vexo->getPhase(), 0);
    EXPECT_TRUE(m_vexo->isPristine());
    m_vexo->loadModel(dataFile("tank.vam"));
    m_vexo->loadHarness(dataFile("tank.vah"));
    EXPECT_EQ(m_vexo->getPhase(), 2);
}

// Phase 0 is empty, 1 is after the model and 2 after the harness; the first reported input moves
// it to 3, and that is when isRunning turns true. The trace gets one "Loading" line per file.
TEST_F(VexoOrderTest, PhasesFollowLoadingAndStepping) {
    EXPECT_EQ(m_vexo->getPhase(), 0);
    EXPECT_TRUE(m_vexo->isPristine());
    m_vexo->loadModel(dataFile("electrical.vam"));
    EXPECT_EQ(m_vexo->getPhase(), 1);
    m_vexo->loadHarness(dataFile("electrical.vah"));
    EXPECT_EQ(m_vexo->getPhase(), 2);
    EXPECT_FALSE(m_vexo->isRunning());
    m_vexo->reportObservation(0, "Load.sensedCurrent", "0");
    EXPECT_EQ(m_vexo->getPhase(), 3);
    EXPECT_TRUE(m_vexo->isRunning());
    EXPECT_EQ(m_trace.str(), "Loading Model: " + dataFile("electrical.vam") +
                                 "\nLoading Harness: " + dataFile("electrical.vah") + "\n");
}

// The readers' messages pass through unchanged, and a scenario that loaded successfully refuses a
// second one.
TEST_F(VexoOrderTest, LoadErrorsCarryTheReadersMessage) {
    EXPECT_EQ(runtimeMessage(*m_vexo, [](VexoAPI::Vexo& v) { v.loadModel("model.txt"); }),
              "Unrecognized model file extension: '.txt'");
    loadElectrical();
    EXPECT_EQ(runtimeMessage(*m_vexo, [](VexoAPI::Vexo& v) { v.loadScenario("/nonexistent/s.vas"); }),
              "Unable to open '/nonexistent/s.vas' for reading");
    m_vexo->loadScenario(dataFile("electrical.vas"));
    EXPECT_EQ(runtimeMessage(*m_vexo, [this](VexoAPI::Vexo& v) { v.loadScenario(dataFile("electrical.vas")); }),
              "A scenario has already been specified.");
}

// Load.current is neither an input nor an output, so reporting it is accepted silently and does
// not start the run; isRunning stays false.
TEST_F(VexoOrderTest, UnknownNamesAndBadValuesAreReported) {
    loadElectrical();
    EXPECT_EQ(runtimeMessage(*m_vexo, [](VexoAPI::Vexo& v) { v.reportCommand(0, "Relay9.cmdClose"); }),
              "Unknown Command: Relay9.cmdClose");
    EXPECT_EQ(runtimeMessage(*m_vexo, [](VexoAPI::Vexo& v) { v.reportObservation(0, "Load.weight", "1"); }),
              "Unknown Variable: Load.weight");
    EXPECT_EQ(runtimeMessage(*m_vexo, [](VexoAPI::Vexo& v) { v.resetState(0, "Load.mass", "1"); }),
              "Unknown Variable: Load.mass");
    const std::string bad =
        runtimeMessage(*m_vexo, [](VexoAPI::Vexo& v) { v.reportObservation(0, "Load.sensedCurrent", "two"); });
    EXPECT_EQ(bad.rfind("When reporting Observation: ", 0), 0u) << bad;
    EXPECT_GT(bad.size(), std::string("When reporting Observation: ").size());
    // Neither input nor output: nothing is recorded and nothing is wrong.
    EXPECT_EQ(runtimeMessage(*m_vexo, [](VexoAPI::Vexo& v) { v.reportObservation(0, "Load.current", "1"); }), "");
    EXPECT_FALSE(m_vexo->isRunning());
}

// run refuses to start without a scenario, but step(0) works without one and makes getDiagnosis
// usable.
TEST_F(VexoOrderTest, DiagnosisAndContinueNeedAStepFirst) {
    loadElectrical();
    EXPECT_EQ(runtimeMessage(*m_vexo, [](VexoAPI::Vexo& v) { v.getDiagnosis(); }),
              "Cannot call getDiagnosis without stepping through at least one time step.");
    EXPECT_EQ(runtimeMessage(*m_vexo, [](VexoAPI::Vexo& v) { v.continueStep(); }),
              "continueStep() cannot be called before calling step() at least once.");
    EXPECT_EQ(runtimeMessage(*m_vexo, [](VexoAPI::Vexo& v) { v.run(); }), "Cannot run without loading a scenario.");
    m_vexo->step(0);
    EXPECT_NE(m_vexo->getDiagnosis(), nullptr);
}

// TempDir names a directory, which cannot be opened as a file, so both setters throw, each with
// its own wording. The file is read back only after output has moved to "cout". Moving errors to
// "cerr" then leaves the tracing values at their defaults.
TEST_F(VexoOrderTest, StreamsAreChosenByName) {
    const std::string directory = ::testing::TempDir();
    EXPECT_EQ(runtimeMessage(*m_vexo, [&](VexoAPI::Vexo& v) { v.setOutputStream(directory); }),
              "Unable to open '" + directory + "' for trace output");
    EXPECT_EQ(runtimeMessage(*m_vexo, [&](VexoAPI::Vexo& v) { v.setErrorStream(directory); }),
              "Unable to open '" + directory + "' for error output");
    const std::string file = directory + "/vexo_trace.txt";
    m_vexo->setOutputStream(file);
    m_vexo->loadModel(dataFile("tank.vam"));
    m_vexo->setOutputStream(std::string("cout"));
    std::ifstream written(file);
    std::string line;
    std::getline(written, line);
    EXPECT_EQ(line, "Loading Model: " + dataFile("tank.vam"));
    std::remove(file.c_str());
    m_vexo->setErrorStream(std::string("cerr"));
    EXPECT_TRUE(VexoAPI::Tracing::areValuesDefault());
}

// With the empty name, the trace reaches neither m_trace nor any file, and the stream stays good,
// so writes to it do not fail.
TEST_F(VexoOrderTest, AnEmptyStreamNameDiscardsTheTrace) {
    m_vexo->setOutputStream(std::string());
    m_vexo->loadModel(dataFile("tank.vam"));
    EXPECT_EQ(m_trace.str(), "");
    EXPECT_TRUE(VexoAPI::Tracing::getTraceOutputStream().good());
}

/*
 * Tests the ReasoningEngine through DiagnosisFixture. A three-gate Boolean chain or a one-sensor
 * model is loaded from text, observations are reported as scenario text, and the engine is
 * stepped. Each test then checks the current candidates, the search state flags and the exact
 * trace written to m_trace. Search settings come from harness Parameter lines or from the
 * Parameters singleton. The cases cover the nominal first step, candidate count and try limits,
 * repeated consistency checks, pausing after a failure, time-out, the reset calls and how
 * observations are recorded by variable role.
 */
#include <algorithm>
#include <stdexcept>
#include <streambuf>

#include "loading/Parameters.h"
#include "reasoning/tests/DiagnosisFixture.h"
#include "testing/CaseName.h"
#include "values/RealValue.h"
#include "values/Timeout.h"

namespace {

// A Boolean chain: g1 inverts `in` onto `mid`, g2 inverts `mid` onto `out1`, g3 copies `mid` onto
// `out2`. Each gate may fail (free output) with its own probability, so best-first order is g1, g2,
// g3. Every wire at the edge is observed as an input, so a wrong observation fails a constraint.
std::string chainModel(bool faultsModelled = true) {
    // Without faultsModelled no transitions are written, so a failed nominal candidate has no
    // fault candidates to generate from; the expiry cases use this.
    std::string text = "Variable in Boolean false NONE\nVariable mid Boolean false NONE\n"
                       "Variable out1 Boolean false NONE\nVariable out2 Boolean false NONE\n";
    for (const char* gate : {"g1", "g2", "g3"}) {
        text += std::string("Component ") + gate + "\nLocation nominal " + gate + "\nLocation faulty " + gate + "\n";
    }
    text += "Constraint mid=(!in) g1.nominal false\nConstraint out1=(!mid) g2.nominal false\n"
            "Constraint out2=mid g3.nominal false\n";
    if (faultsModelled) {
        text += "Transition g1.nominal g1.faulty 0.05 UNGUARDED\nTransition g2.nominal g2.faulty 0.02 UNGUARDED\n"
                "Transition g3.nominal g3.faulty 0.01 UNGUARDED\n";
    }
    return text;
}

std::string chainHarness(const std::string& parameters) {
    return "Component g1 nominal\nComponent g2 nominal\nComponent g3 nominal\nInputVariable in\n"
           "InputVariable out1\nInputVariable out2\n" +
           parameters;
}

std::string chainObservation(double t, bool out1, bool out2) {
    const std::string time = std::to_string(t);
    // std::to_string prints the time with six decimals, for example "0.000000".
    return time + " OBSERVE in true\n" + time + " OBSERVE out1 " + (out1 ? "true" : "false") + "\n" + time +
           " OBSERVE out2 " + (out2 ? "true" : "false") + "\n";
}

// in = true predicts out1 = true, out2 = false: observing both false is explained by g2 alone,
// while g1 alone (the likelier fault) still contradicts out1 through g3.
const std::string WRONG_OUT1 = chainObservation(0, false, false);
// Observes exactly what in = true predicts, so the nominal candidate is consistent.
const std::string NOMINAL = chainObservation(0, true, false);

// Raises the time-out flag at the first trace line, as the alarm would after the first test.
class TimeoutOnFirstTrace : public std::streambuf {
protected:
    // With no put area set, every character written reaches overflow, so the first traced
    // character raises the flag. Returning c rather than EOF keeps the stream from failing.
    int overflow(int c) override {
        VexoUtilities::Timeout::setTimeout(true);
        return c;
    }
};

class ReasoningEngineTest : public DiagnosisFixture {
protected:
    void TearDown() override {
        // The flag is process-wide, so it is cleared before fixture teardown to keep a raised
        // time-out from reaching later tests.
        VexoUtilities::Timeout::reset();
        DiagnosisFixture::TearDown();
    }

    void startChain(const std::string& parameters, const std::string& scenario, bool pause = false) {
        // An ASSERT in a void helper only returns from the helper, so the calling test goes on
        // after a load failure.
        ASSERT_EQ(loadTexts(chainModel(), chainHarness(parameters), pause), "");
        reportScenarioText(scenario);
    }

    std::size_t traced(const std::string& header) const {
        const std::string text = m_trace.str();
        std::size_t count = 0;
        // The search resumes one past each match, so overlapping occurrences are counted too.
        for (std::size_t at = text.find(header); at != std::string::npos; at = text.find(header, at + 1)) {
            ++count;
        }
        return count;
    }
};

using Names = std::vector<std::vector<std::string>>;

TEST_F(ReasoningEngineTest, FirstStepWithTheNominalConsistentSearchesNothing) {
    startChain("", NOMINAL);
    EXPECT_FALSE(m_engine->isPristine());
    EXPECT_TRUE(m_engine->isInitialized());
    // step returns false here and no search starts. The trace holds only the nominal candidate's
    // locations because no output is compared in this model.
    EXPECT_FALSE(m_engine->step(0.0));
    EXPECT_FALSE(m_engine->isSearchActive());
    EXPECT_TRUE(m_engine->isFaultless());
    EXPECT_TRUE(m_engine->getCandidateManager().getRemovedCandidates().empty());
    EXPECT_TRUE(m_engine->getCandidateManager().getPotentialQueue().empty());
    EXPECT_EQ(m_trace.str(), "For Candidate: {}\n   At the end of time: 0\n      g1 in g1.nominal\n"
                             "      g2 in g2.nominal\n      g3 in g3.nominal\n");
    // The nominal candidate's first step has no duration: it is tested at 0 and holds 0 as newest.
    EXPECT_EQ(current().front()->getLastPropagatedTime(), 0.0);
}

TEST_F(ReasoningEngineTest, CountOfOneTriesQueuedCandidatesUntilOneIsConsistent) {
    startChain("Parameter maximumcandidatecount 1\n", WRONG_OUT1);
    // With room for one candidate, the engine tries, in order, the nominal candidate, then g1
    // alone (the likelier fault, which fails), then g2 alone, which fits. That is three tests in
    // all.
    EXPECT_FALSE(m_engine->step(0.0));
    EXPECT_EQ(currentDestinations(), (Names{{"g2.faulty"}}));
    EXPECT_TRUE(m_engine->isSearchComplete());
    EXPECT_EQ(traced("For Candidate: {}\n   At the end of time: 0\n      g1 in g1.nominal\n      g2 in g2.nominal\n"
                     "      g3 in g3.nominal\n          INCONSISTENT - Failed Constraint is: \n          "),
              1u);
    EXPECT_EQ(traced("For Candidate: {[ 0 g1.nominal -> g1.faulty]}\n"), 1u);
    EXPECT_EQ(traced("For Candidate: {[ 0 g2.nominal -> g2.faulty]}\n"), 1u);
    // Enough candidates: the likelier double faults stay untried.
    EXPECT_EQ(traced("For Candidate: "), 3u);
}

class ConflictSourceTest : public ReasoningEngineTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ConflictSourceTest, JustificationsAndDependencyGraphsGiveTheSameDiagnosis) {
    // The Boolean parameter picks the conflict source. With room for two, both sources must end
    // with the double fault g1 and g2 ahead of g2 alone.
    startChain(std::string("Parameter maximumcandidatecount 2\nParameter usedependencygraphs ") +
                   (GetParam() ? "true" : "false") + "\n",
               WRONG_OUT1);
    m_engine->step(0.0);
    EXPECT_EQ(currentDestinations(), (Names{{"g1.faulty", "g2.faulty"}, {"g2.faulty"}}));
}

INSTANTIATE_TEST_SUITE_P(BothSources, ConflictSourceTest, ::testing::Bool());

TEST_F(ReasoningEngineTest, ThirdFailureReplacesACandidateAllowedThree) {
    // Allowed three checks, the faultless candidate survives the failures at 0 and 1, counting 1
    // and then 2 inconsistencies. Only the third failure, at 2, starts a search.
    startChain("Parameter numberofconsistencychecks 3\n", chainObservation(0, false, false) +
                                                              chainObservation(1, false, false) +
                                                              chainObservation(2, false, false));
    for (const double t : {0.0, 1.0}) {
        EXPECT_FALSE(m_engine->step(t));
        ASSERT_EQ(current().size(), 1u);
        EXPECT_EQ(current().front()->size(), 0u);
        EXPECT_EQ(current().front()->getNumberOfInconsistencies(), unsigned(t) + 1);
        EXPECT_FALSE(m_engine->isSearchActive());
    }
    m_engine->step(2.0);
    EXPECT_TRUE(m_engine->isSearchActive());
    // One fault set, held at each onset time a candidate allowed three failures still fits.
    ASSERT_FALSE(current().empty());
    EXPECT_EQ(m_engine->getCandidateManager().countCurrentFaultSets(), 1u);
    for (const Candidate* candidate : current()) {
        EXPECT_EQ(candidate->size(), 1u);
    }
}

TEST_F(ReasoningEngineTest, PauseAfterFailureReturnsBeforeSearching) {
    // With the pause flag, the failing step returns true with candidates queued but none current.
    // The next step at the same time does the search, and a further step has nothing left to do.
    startChain("", WRONG_OUT1, true);
    EXPECT_TRUE(m_engine->step(0.0));
    EXPECT_TRUE(current().empty());
    EXPECT_FALSE(m_engine->getCandidateManager().getPotentialQueue().empty());
    EXPECT_FALSE(m_engine->step(0.0));
    EXPECT_EQ(currentDestinations(), (Names{{"g2.faulty"}}));
    EXPECT_FALSE(m_engine->step(0.0));
}

TEST_F(ReasoningEngineTest, SecondStepAtTheSameTimeRetestsNothing) {
    // Allowed to try one candidate, the first step leaves no current candidate and the second
    // finds g2.
    startChain("Parameter maximumcandidatecount 3\nParameter maximumcandidatestotry 1\n", WRONG_OUT1);
    m_engine->step(0.0);
    EXPECT_TRUE(current().empty());
    m_engine->step(0.0);
    EXPECT_EQ(currentDestinations(), (Names{{"g2.faulty"}}));
    const std::size_t before = traced("For Candidate: ");
    // The third step at the same time adds exactly one candidate test to the trace, and g2's
    // candidate appears only once in all. With one candidate held against a count of three, the
    // search is not complete.
    m_engine->step(0.0);
    EXPECT_EQ(traced("For Candidate: {[ 0 g2.nominal -> g2.faulty]}"), 1u);
    EXPECT_EQ(traced("For Candidate: "), before + 1);
    EXPECT_FALSE(m_engine->isSearchComplete());
}

struct ExpiryCase {
    const char* name;
    bool faultsModelled;
    bool timedOut;
    const char* message;
};

// A time-out only throws when no fault candidate can be generated; otherwise step returns with the
// search unfinished. Without faults, the message says whether time ran out.
const ExpiryCase EXPIRIES[] = {
    {"timed out with faults modelled", true, true, ""},
    {"timed out without faults", false, true, "No Candidates could be found before timing out"},
    {"in time without faults", false, false, "The Candidate set is empty and no more Candidates can be generated"},
};

class ExpiredTimeTest : public ReasoningEngineTest, public ::testing::WithParamInterface<ExpiryCase> {};

TEST_P(ExpiredTimeTest, ExpiredTimeThrowsOnlyWhenNoCandidateIsLeft) {
    const ExpiryCase& c = GetParam();
    ASSERT_EQ(loadTexts(chainModel(c.faultsModelled), chainHarness("")), "");
    reportScenarioText(WRONG_OUT1);
    TimeoutOnFirstTrace alarm;
    std::ostream trace(&alarm);
    // The alarm stream is set only in timed-out cases, so the flag rises at the first traced
    // character.
    if (c.timedOut) {
        m_engine->setTraceStream(trace);
    }
    std::string message;
    try {
        m_engine->step(0.0);
    } catch (const std::runtime_error& error) {
        // message stays empty when step does not throw, which is what the first case expects.
        message = error.what();
    }
    EXPECT_EQ(message, c.message);
    EXPECT_TRUE(current().empty());
    // The engine stays usable: with the time no longer up, the search goes on.
    if (c.faultsModelled) {
        m_engine->setTraceStream(m_trace);
        EXPECT_FALSE(m_engine->isSearchComplete());
        m_engine->step(0.0);
        EXPECT_EQ(currentDestinations(), (Names{{"g2.faulty"}}));
    }
}

INSTANTIATE_TEST_SUITE_P(Searches, ExpiredTimeTest, ::testing::ValuesIn(EXPIRIES),
                         [](const auto& info) { return caseName(info.index, info.param.name); });

TEST_F(ReasoningEngineTest, ResetsStartTheDiagnosisAgain) {
    startChain("", WRONG_OUT1, true);
    m_engine->step(0.0);
    m_engine->step(0.0);
    EXPECT_TRUE(m_engine->isSearchComplete());

    // A reset must not leave the finished search behind: the paused step at the same time searches.
    m_engine->reset(false);
    EXPECT_TRUE(m_engine->isInitialized());
    EXPECT_FALSE(m_engine->hasBeenRun());
    reportScenarioText(WRONG_OUT1);
    EXPECT_TRUE(m_engine->step(0.0));
    EXPECT_FALSE(m_engine->step(0.0));
    EXPECT_EQ(currentDestinations(), (Names{{"g2.faulty"}}));

    m_engine->resetScenario();
    EXPECT_TRUE(m_engine->getScenario().empty());
    EXPECT_TRUE(current().empty());
    reportScenarioText(NOMINAL);
    EXPECT_FALSE(m_engine->step(0.0));
    EXPECT_TRUE(m_engine->isFaultless());

    m_engine->reset(true);
    EXPECT_FALSE(m_engine->isInitialized());
    EXPECT_TRUE(m_engine->isPristine());
}

// A sensor reads twice its input while ok and 0 when dead; its reading is an output compared
// within a constant noise of 0.1.
class SensorTraceTest : public DiagnosisFixture {
protected:
    void SetUp() override {
        DiagnosisFixture::SetUp();
        // S.z is declared but given no role in the harness, so reportObservation later refuses it.
        ASSERT_EQ(loadTexts("Variable S.x Real false NONE\nVariable S.y Real false NONE\nVariable S.z Real false "
                            "NONE\nComponent S\n"
                            "Location S.ok S\nLocation S.dead S\nConstraint S.y=2*S.x S.ok true\n"
                            "Constraint S.y=0 S.dead true\nTransition S.ok S.dead 0.1 UNGUARDED\n",
                            "Component S ok\nInputVariable S.x\nOutputVariable S.y 0.1\n"
                            "Parameter noisemodel constant\n"),
                  "");
        // Keeps the step times reportScenarioText returns, for stepThrough.
        times = reportScenarioText("0 OBSERVE S.x 1\n0 OBSERVE S.y 2.05\n1 OBSERVE S.x 1\n1 OBSERVE S.y 0\n"
                                   "2 OBSERVE S.x 3\n");
    }

    std::vector<double> times;
};

TEST_F(SensorTraceTest, TraceShowsEachTestedTimeAsWritten) {
    stepThrough(times);
    EXPECT_EQ(currentDestinations(), (std::vector<std::vector<std::string>>{{"S.dead"}}));
    const std::string ok = "For Candidate: {}\n   At the end of time: ";
    const std::string dead = "For Candidate: {[ 1 S.ok -> S.dead]}\n   At the end of time: ";
    // At 0 the 2.05 reading lies within 0.1 of the predicted 2. At 1 the reading of 0 fails. The
    // conflict offers the fault at 0 or at 1, and the fault at 0 is queued first. That candidate
    // predicts 0 against the 2.05 seen at 0 and fails with an empty conflict. The fault at 1 then
    // fits at 1 and at 2, where S.y is not observed, so only its location is traced.
    EXPECT_EQ(m_trace.str(),
              ok +
                  "0\n      S.y\n         Predicted = 2\n         Observed  = 2.05\n         CONSISTENT\n"
                  "      S in S.ok\n" +
                  ok +
                  "1\n      S.y\n         Predicted = 2\n         Observed  = 0\n         INCONSISTENT\n"
                  "      S in S.ok\n"
                  "   Conflict of {} at 1: [ 0 S.ok -> S.dead] [ 1 S.ok -> S.dead]\n"
                  "   Queued: {[ 0 S.ok -> S.dead]}\n"
                  // Taking the first queues the next of the same conflict.
                  "   Queued: {[ 1 S.ok -> S.dead]}\n"
                  "For Candidate: {[ 0 S.ok -> S.dead]}\n   At the end of time: 0\n      S.y\n"
                  "         Predicted = 0\n         Observed  = 2.05\n         INCONSISTENT\n"
                  "      S in S.dead\n"
                  "   Conflict of {[ 0 S.ok -> S.dead]} at 0:\n" +
                  dead +
                  "1\n      S.y\n         Predicted = 0\n         Observed  = 0\n         CONSISTENT\n"
                  "      S in S.dead\n" +
                  dead + "2\n      S in S.dead\n");
}

// Each conflict is followed by what the size and probability limits left out of it.
TEST_F(SensorTraceTest, TraceNamesWhatTheSearchLimitsLeaveOut) {
    // Both limits are set on the Parameters singleton rather than in the harness text.
    VexoParameters::Parameters::getInstance().setMaximumCandidateSize(1);
    VexoParameters::Parameters::getInstance().setMinimumCandidateProbability(0.05);
    stepThrough(times);
    const std::string text = m_trace.str();
    EXPECT_NE(text.find("   Conflict of {} at 1: [ 0 S.ok -> S.dead] [ 1 S.ok -> S.dead]\n"
                        "   Pruned by a limit: alternatives of probability below 0.05 (minimumCandidateProbability)\n"
                        "   Queued: {[ 0 S.ok -> S.dead]}\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("   Conflict of {[ 0 S.ok -> S.dead]} at 0:\n"
                        "   Pruned by a limit: nothing, the candidate's size is 1 (maximumCandidateSize)\n"),
              std::string::npos)
        << text;
}

TEST_F(SensorTraceTest, TracingAllPredictionsNamesWhatWasNotObservedOrReported) {
    // With every prediction traced, a variable lacking a reading shows a marker in place of its
    // observed value. The engine steps at 0 and 2 only.
    m_engine->setTraceAllPredictions(true);
    m_engine->step(0.0);
    m_engine->step(2.0);
    const std::string text = m_trace.str();
    EXPECT_NE(text.find("      S.x\n         Predicted = 1\n         Observed  = NOT OBSERVED\n"), std::string::npos);
    EXPECT_NE(text.find("      S.y\n         Predicted = 0\n         Observed  = NOT REPORTED\n"), std::string::npos);
    EXPECT_NE(text.find("      S.y\n         Predicted = 2\n         Observed  = 2.05\n         CONSISTENT\n"),
              std::string::npos);
}

TEST_F(SensorTraceTest, ObservationsAreRecordedByRole) {
    VexoValue::RealValue one(1.0, nullptr, true);
    // Observations are accepted for the input S.x and the output S.y but refused for S.z, which
    // has no role. resetState refuses S.x because it is not a state variable. The telemetry at 5
    // holds one input value, one output value and no state value.
    EXPECT_TRUE(m_engine->reportObservation(5.0, variable("S.x"), one));
    EXPECT_TRUE(m_engine->reportObservation(5.0, variable("S.y"), one));
    EXPECT_FALSE(m_engine->reportObservation(5.0, variable("S.z"), one));
    EXPECT_FALSE(m_engine->resetState(5.0, variable("S.x"), one));
    const auto* telemetry = m_engine->getScenario().getTelemetry(5.0);
    ASSERT_NE(telemetry, nullptr);
    EXPECT_EQ(telemetry->getInputValues().size(), 1u);
    EXPECT_EQ(telemetry->getOutputValues().size(), 1u);
    EXPECT_TRUE(telemetry->getStateValues().empty());
}

} // namespace

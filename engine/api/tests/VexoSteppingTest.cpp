/*
 * Drives the diagnosis facade through fixture helpers and checks its stepping contract: which
 * times a step covers, refusal of past times, the faultless empty candidate, candidate ranking,
 * pausing and resuming a search, scenario reset, a diagnosis outliving its facade, whole scenario
 * runs, the named search limit and the empty-candidate error. Most tests load the electrical
 * model, report the load failure, then call step, continueStep or run before reading getDiagnosis
 * or the trace stream.
 */
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

#include "api/tests/VexoFixture.h"
#include "loading/Parameters.h"
#include "values/Timeout.h"

class VexoSteppingTest : public VexoFixture {};

TEST_F(VexoSteppingTest, TheFirstStepAlsoProcessesTimeZeroAndTheTimesBetween) {
    loadElectrical();
    reportLoadFailure();
    // The query comes before any step, so the set starts at time zero and also holds time 1, which
    // lies between zero and the target.
    EXPECT_EQ(m_vexo->timesForStep(2), (std::set<double>{0, 1, 2}));
    m_vexo->step(2);
    EXPECT_EQ(m_vexo->getCurrentTimeStep(), 2);
    // No search has run to completion at 2 while fewer candidates than wanted are held, so 2 comes again.
    EXPECT_EQ(m_vexo->timesForStep(3), (std::set<double>{2, 3}));
    EXPECT_TRUE(m_vexo->isFaultless());
}

TEST_F(VexoSteppingTest, APastTimeIsRefusedAndARepeatedTimeAllowed) {
    loadElectrical();
    reportLoadFailure();
    m_vexo->step(3);
    try {
        m_vexo->step(2);
        FAIL() << "a past time was stepped";
    } catch (const std::runtime_error& e) {
        // The message text is compared exactly, so rewording it breaks this test.
        EXPECT_STREQ(e.what(), "Trying to step through a past time step.");
    }
    const std::string before = printed(*m_vexo->getDiagnosis());
    // Repeating the current time is not an error. step returns false, the time stays 3 and the
    // printed diagnosis must match the one taken before.
    EXPECT_FALSE(m_vexo->step(3));
    EXPECT_EQ(m_vexo->getCurrentTimeStep(), 3);
    EXPECT_EQ(printed(*m_vexo->getDiagnosis()), before);
}

TEST_F(VexoSteppingTest, AFaultlessStateGivesOneEmptyCandidate) {
    loadElectrical();
    reportLoadFailure();
    m_vexo->step(0);
    const auto diagnosis = m_vexo->getDiagnosis();
    ASSERT_EQ(diagnosis->size(), 1u);
    EXPECT_TRUE(diagnosis->isFaultless());
    // The lone candidate holds no faults yet has probability 1 and still answers state queries: at
    // time 0 the relay is open and the load senses 0.
    EXPECT_EQ((*diagnosis)[0]->size(), 0u);
    EXPECT_EQ((*diagnosis)[0]->getProbability(), 1.0);
    EXPECT_EQ((*diagnosis)[0]->getLocationName("Relay1"), "Relay1.open");
    EXPECT_EQ((*diagnosis)[0]->getVariableValues().at("Load.sensedCurrent"), "0");
    // Indexing past the end must throw std::out_of_range.
    EXPECT_THROW((*diagnosis)[1], std::out_of_range);
}

TEST_F(VexoSteppingTest, TheDiagnosisRanksTheLoadFailureFirst) {
    loadElectrical();
    reportLoadFailure();
    m_vexo->step(3);
    const auto diagnosis = m_vexo->getDiagnosis();
    EXPECT_FALSE(diagnosis->isFaultless());
    ASSERT_GE(diagnosis->size(), 2u);
    // The top candidate's first fault is the load moving from nominal to failedOpen, dated at the
    // step time 3.
    const VexoAPI::Fault& top = *(*diagnosis)[0]->operator[](0);
    EXPECT_EQ(top.getToLocationName(), "Load.failedOpen");
    EXPECT_EQ(top.getFromLocationName(), "Load.nominal");
    EXPECT_EQ(top.getComponentName(), "Load");
    EXPECT_EQ(top.getTime(), 3);
    for (unsigned long i = 1; i < diagnosis->size(); ++i) {
        EXPECT_GE((*diagnosis)[i - 1]->getProbability(), (*diagnosis)[i]->getProbability());
    }
    EXPECT_TRUE(diagnosis->invariant());
}

TEST_F(VexoSteppingTest, ContinueStepResumesASearchPausedAtTheFirstFailure) {
    m_vexo.reset();
    // The facade is rebuilt with nullptr and true. With these arguments step(3) returns true and
    // leaves processing unfinished, so the search can be resumed.
    m_vexo = std::make_unique<VexoAPI::Vexo>(nullptr, true);
    m_vexo->setOutputStream(m_trace);
    loadElectrical();
    reportLoadFailure();
    EXPECT_FALSE(m_vexo->step(2));
    EXPECT_TRUE(m_vexo->step(3));
    EXPECT_FALSE(m_vexo->allProcessingDone());
    // continueStep finishes the paused search and returns false. allProcessingDone then holds, and
    // the top candidate has the load failedOpen.
    EXPECT_FALSE(m_vexo->continueStep());
    EXPECT_TRUE(m_vexo->allProcessingDone());
    EXPECT_EQ((*m_vexo->getDiagnosis())[0]->getLocationName("Load"), "Load.failedOpen");
    // Nothing is left to do at this time.
    EXPECT_FALSE(m_vexo->continueStep());
}

TEST_F(VexoSteppingTest, ResetScenarioThenTheSameRunGivesTheSameDiagnosis) {
    loadElectrical();
    m_vexo->resetScenario();
    // After resetScenario the model stays loaded, so the phase is 2 both before and after a run.
    EXPECT_EQ(m_vexo->getPhase(), 2);
    reportLoadFailure();
    m_vexo->step(3);
    const std::string first = printed(*m_vexo->getDiagnosis());
    m_vexo->resetScenario();
    EXPECT_EQ(m_vexo->getPhase(), 2);
    // Reset also moves the time back to -4. The next step therefore starts again from time zero,
    // and the rerun must print the same diagnosis.
    EXPECT_EQ(m_vexo->getCurrentTimeStep(), -4.0);
    EXPECT_EQ(m_vexo->timesForStep(3), (std::set<double>{0, 3}));
    reportLoadFailure();
    m_vexo->step(3);
    EXPECT_EQ(printed(*m_vexo->getDiagnosis()), first);
}

TEST_F(VexoSteppingTest, ADiagnosisOutlivesItsFacade) {
    loadElectrical();
    reportLoadFailure();
    m_vexo->step(3);
    // The returned diagnosis must stay readable after resetScenario and after the facade itself is
    // destroyed.
    const auto diagnosis = m_vexo->getDiagnosis();
    const std::string before = printed(*diagnosis);
    m_vexo->resetScenario();
    m_vexo.reset();
    EXPECT_EQ(printed(*diagnosis), before);
    // At time 3 the relay reads closed, unlike the faultless state at time 0.
    EXPECT_EQ((*diagnosis)[0]->getLocationName("Relay1"), "Relay1.closed");
}

TEST_F(VexoSteppingTest, RunDiagnosesAWholeScenarioFileAndReportsTheCandidates) {
    m_vexo->loadModel(dataFile("tank.vam"));
    m_vexo->loadHarness(dataFile("tank.vah"));
    m_vexo->loadScenario(dataFile("tank-stuck-valve.vas"));
    std::set<double> stepped;
    // run calls the callback once for each scenario time from 0 to 4 and returns true here.
    EXPECT_TRUE(m_vexo->run([&stepped](double t) { stepped.insert(t); }));
    EXPECT_EQ(stepped, (std::set<double>{0, 1, 2, 3, 4}));
    EXPECT_EQ(m_vexo->getCurrentTimeStep(), 4);
    const auto diagnosis = m_vexo->getDiagnosis();
    ASSERT_GE(diagnosis->size(), 1u);
    ASSERT_EQ((*diagnosis)[0]->size(), 1u);
    EXPECT_EQ((*diagnosis)[0]->operator[](0)->getToLocationName(), "Valve.stuckClosed");
    const std::string trace = m_trace.str();
    // The trace must hold the candidate report header followed by a candidate of size 1.
    EXPECT_NE(trace.find("Candidates...\n{ Size: 1"), std::string::npos) << trace;
}

TEST_F(VexoSteppingTest, AFaultlessRunSaysNoFaultWasDetected) {
    m_vexo->loadModel(dataFile("tank.vam"));
    m_vexo->loadHarness(dataFile("tank.vah"));
    m_vexo->reportObservation(0, "Tank.inflow", "1");
    m_vexo->reportObservation(0, "Tank.levelSensor", "2");
    m_vexo->step(0);
    std::ostringstream report;
    m_vexo->traceCandidates(report);
    EXPECT_EQ(report.str(), "Candidates...\nNo Unknown Events (Faults) detected.\n");
}

// One parameter case. limited caps the candidates to try at 1, timedOut raises the global timeout
// flag, and limit is the name getSearchLimit must return.
struct SearchLimitCase {
    bool limited;
    bool timedOut;
    const char* limit;
};

// Lets ctest list the case by the limit it expects rather than by its bytes.
void PrintTo(const SearchLimitCase& c, std::ostream* out) { *out << '"' << c.limit << '"'; }

class SearchLimitTest : public VexoFixture, public ::testing::WithParamInterface<SearchLimitCase> {};

// The load failure at 3 needs a search; a budget of one candidate to try leaves it short of the
// three candidates the harness asks for, and a timer that went off names the time limit instead.
TEST_P(SearchLimitTest, TheSearchLimitNamesWhatStoppedTheSearch) {
    loadElectrical();
    if (GetParam().limited) {
        VexoParameters::Parameters::getInstance().setMaximumCandidatesToTry(1);
    }
    reportLoadFailure();
    m_vexo->step(3);
    // The flag is raised only after the step, so getSearchLimit reads it at query time. It is
    // cleared afterwards because it is global and would otherwise reach later tests.
    VexoUtilities::Timeout::setTimeout(GetParam().timedOut);
    EXPECT_EQ(m_vexo->getSearchLimit(), GetParam().limit);
    VexoUtilities::Timeout::setTimeout(false);
}

// The unlimited case gives the empty name. A timed-out search is named by the time limit even
// though the candidate cap was also set.
INSTANTIATE_TEST_SUITE_P(Limits, SearchLimitTest,
                         ::testing::Values(SearchLimitCase{false, false, ""},
                                           SearchLimitCase{true, false, "maximumCandidatesToTry"},
                                           SearchLimitCase{true, true, "maximumCandidateGenerationTime"}));

TEST_F(VexoSteppingTest, AnEmptyCandidateSetNamesTheTimeAndTheCandidatesTried) {
    loadElectrical();
    VexoParameters::Parameters::getInstance().setMaximumCandidateSize(1);
    // No single fault turns 2 A into 5 A.
    m_vexo->reportCommand(1, "Relay1.cmdClose");
    m_vexo->reportObservation(1, "Load.sensedCurrent", "2");
    m_vexo->reportObservation(2, "Load.sensedCurrent", "5");
    // step(2) must throw, because no candidate within the size limit explains the readings.
    try {
        m_vexo->step(2);
        FAIL() << "the step found a candidate";
    } catch (const std::runtime_error& e) {
        const std::string message = e.what();
        // rfind from position 0 returns 0 only when the message begins with this text, which names
        // time 2.
        EXPECT_EQ(message.rfind("The Candidate set is empty and no more Candidates can be generated at time 2. "
                                "The last candidates tried: {",
                                0),
                  0u)
            << message;
        // The listed candidates tried must contain at least one arrow.
        EXPECT_NE(message.find(" -> "), std::string::npos) << message;
    }
}

/*
 * Tests RunScorer::score on recordings written as a few record lines into a temporary file. A
 * parameterized suite of named cases checks detection time, false alarms, isolation, isolation
 * weight and time to isolation. Separate tests check the profile and recovery figures and why a
 * recording counts as incomplete. The helpers write injection and diagnosis records so each case
 * reads as a short timeline. Every expected time is measured from the injection at 1000, so a
 * first detection at 1200 expects 200.
 */
#include <gtest/gtest.h>

#include "framework/tests/TempDir.h"
#include "tools/score/RunScorer.h"

#include <optional>

namespace {

RunScore scoreOf(const std::string& lines) {
    ZelTest::TempDir dir;
    return RunScorer::score(Recording::load(dir.write("run.rec", lines)));
}

const std::string injectAt1000 = "faultInjection @1000 <SDS> isInjection = true, fault = { EY244 = StuckOpen }; \n";

// Writes a diagnosis whose isolation flag is always false. candidates is pasted between the braces
// as given, so an empty string gives an empty candidate set.
std::string diagnosisAt(int time, bool detection, const std::string& candidates) {
    return "diagnosis @" + std::to_string(time) + " <DA> detection = " + (detection ? "true" : "false") +
           ", isolation = false, candidates = { " + candidates + " }, notes = '';\n";
}

// Expected figures for one recording. In the fault-free case isolated is true while
// timeToIsolation stays empty.
struct RunCase {
    const char* name;
    std::string lines;
    std::optional<std::int64_t> detectionTime;
    int falseAlarms;
    bool isolated;
    double weight;
    std::optional<std::int64_t> timeToIsolation;
};

// Named in test listings by its case alone.
void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

class ScoredRuns : public testing::TestWithParam<RunCase> {};

TEST_P(ScoredRuns, MeasureDetectionAlarmsAndIsolation) {
    const RunCase& c = GetParam();
    const RunScore score = scoreOf(c.lines);
    EXPECT_EQ(score.detectionTime, c.detectionTime);
    EXPECT_EQ(score.falseAlarms, c.falseAlarms);
    EXPECT_EQ(score.isolated, c.isolated);
    EXPECT_DOUBLE_EQ(score.isolationWeight, c.weight);
    EXPECT_EQ(score.timeToIsolation, c.timeToIsolation);
}

// The injected fault as a candidate with weight 0.8, the weight that the isolated cases expect.
const std::string relay = "{ EY244 = StuckOpen } [weight = 0.8]";
const std::string sensorOffset = "{ IT267 = Offset [ offset = -1.3 ] } [weight = 0.2]";
// A wrong candidate on top at 0.9 with the injected fault at 0.1, which is why FinalDiagnosisWrong
// expects weight 0.1.
const std::string sensorFirst =
    "{ IT267 = Offset [ offset = -1.3 ] } [weight = 0.9], { EY244 = StuckOpen } [weight = 0.1]";

// Worked cases: a detection at 500, before the injection, counts one false alarm. After the
// withdrawal at 2000, detections at 2100 and 2300 count two. The relay candidate stays on top from
// 1400, so isolation takes 1400 - 1000 = 400; in IsolationLostAndRegained it restarts at 1600,
// giving 600. A 0.5 tie isolates nothing. In the double injection, the set holding both faults
// leads at 1700, giving 700 from the first injection. A run with no injection and no candidates
// counts as isolated with weight 0.
INSTANTIATE_TEST_SUITE_P(
    Runs, ScoredRuns,
    testing::Values(
        RunCase{"DetectedThenIsolated",
                diagnosisAt(500, false, "") + injectAt1000 + diagnosisAt(1200, true, sensorFirst) +
                    diagnosisAt(1400, true, relay + ", " + sensorOffset),
                200, 0, true, 0.8, 400},
        RunCase{"AlarmBeforeInjection",
                diagnosisAt(500, true, sensorFirst) + injectAt1000 + diagnosisAt(1300, true, relay), 300, 1, true, 0.8,
                300},
        RunCase{"AlarmAfterWithdrawal",
                injectAt1000 + diagnosisAt(1100, true, relay) +
                    "faultInjection @2000 <SDS> isInjection = false, fault = { EY244 = StuckOpen }; \n" +
                    diagnosisAt(2100, true, relay) + diagnosisAt(2300, true, relay),
                100, 2, true, 0.8, 100},
        // Isolation counts from the diagnosis after which the top candidate no longer changes.
        RunCase{"IsolationLostAndRegained",
                injectAt1000 + diagnosisAt(1100, true, relay) + diagnosisAt(1300, true, sensorFirst) +
                    diagnosisAt(1600, true, relay),
                100, 0, true, 0.8, 600},
        RunCase{"FinalDiagnosisWrong",
                injectAt1000 + diagnosisAt(1100, true, relay) + diagnosisAt(1300, true, sensorFirst), 100, 0, false,
                0.1, std::nullopt},
        RunCase{
            "TieIsolatesNothing",
            injectAt1000 +
                diagnosisAt(1100, true, "{ EY244 = StuckOpen } [weight = 0.5], { EY260 = StuckOpen } [weight = 0.5]"),
            100, 0, false, 0.5, std::nullopt},
        RunCase{"NeverDetected", injectAt1000 + diagnosisAt(2000, false, ""), std::nullopt, 0, false, 0.0,
                std::nullopt},
        RunCase{"BothFaultsOfADoubleInjection",
                injectAt1000 + diagnosisAt(1200, true, relay) +
                    "faultInjection @1500 <SDS> isInjection = true, fault = { IT267 = Offset [ offset = -1.3 ] }; \n" +
                    diagnosisAt(1700, true,
                                "{ EY244 = StuckOpen, IT267 = Offset [ offset = -1.29 ] } [weight = 0.7], "
                                "{ EY244 = StuckOpen } [weight = 0.3]"),
                200, 0, true, 0.7, 700},
        RunCase{"FaultFreeRunWithoutCandidates", diagnosisAt(1000, false, "") + diagnosisAt(2000, false, ""),
                std::nullopt, 0, true, 0.0, std::nullopt}),
    [](const testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

// cpuTime is the larger of 300 and 450, and peakMemory the larger of 9000 and 7000. The DA's price
// of 99 is ignored, the oracle's 12.5 gives way to its later 2, and 3 for the other fault set
// makes 5.
TEST(ScoredProfile, TakesTheLargestFiguresAndPricesOnlyTheOraclesRecovery) {
    const RunScore score = scoreOf(
        injectAt1000 +
        "profilingInfo @1500 <DA> cpuTime = 300, maxMem = 9000;\n"
        "recoveryInfo @1600 <DA> faults = { EY244 = StuckOpen }, commands = { EY260 = true },  cost = 99, notes = '';\n"
        "recoveryInfo @1700 <OR> faults = { EY244 = StuckOpen }, commands = { EY260 = true },  cost = 12.5, notes = "
        "'';\n"
        "recoveryInfo @1800 <OR> faults = { EY244 = StuckOpen }, commands = { EY284 = false },  cost = 2, notes = '';\n"
        "recoveryInfo @1850 <OR> faults = { EY244 = StuckOpen, EY260 = StuckOpen }, commands = {  },  cost = 3, "
        "notes = '';\n"
        "profilingInfo @1900 <DA> cpuTime = 450, maxMem = 7000;\n");
    EXPECT_EQ(score.cpuTime, 450u);
    EXPECT_EQ(score.peakMemory, 9000u);
    // The oracle's later price of the same active faults replaces the earlier; other faults add theirs.
    EXPECT_EQ(score.recoveryCost, 5.0);
}

TEST(ScoredProfile, RunWithoutProfileOrOracleHasNoFigures) {
    const RunScore score = scoreOf(injectAt1000 + diagnosisAt(1100, true, relay));
    EXPECT_FALSE(score.cpuTime);
    EXPECT_FALSE(score.peakMemory);
    EXPECT_FALSE(score.recoveryCost);
}

TEST(ScoredProfile, UnmeasuredPeakMemoryIsAbsent) {
    // maxMem = 0 is read as an unmeasured peak, so peakMemory is empty while cpuTime keeps 30.
    const RunScore score = scoreOf(injectAt1000 + "profilingInfo @1500 <DA> cpuTime = 30, maxMem = 0;\n");
    EXPECT_EQ(score.cpuTime, 30u);
    EXPECT_FALSE(score.peakMemory);
}

// A recording that ends without the algorithm's DA_TERMINATED, or holds an
// error record, is not of a whole run; the first error tells why.
TEST(ScoredCompleteness, RunWithoutTerminationOrWithAnErrorIsIncomplete) {
    const std::string terminated = "scenarioStatus @3000 <DA> DA_TERMINATED;\n";
    // An empty reason means complete. The third case ends with DA_TERMINATED yet is incomplete:
    // its error at 1200 from DA is the reason, and the later SDS error is not reported. An error
    // without a source tag is named an unnamed source.
    const struct {
        std::string lines;
        std::string incomplete;
    } cases[] = {
        {injectAt1000 + diagnosisAt(1100, true, relay) + terminated, ""},
        {injectAt1000 + diagnosisAt(1100, true, relay), "no DA_TERMINATED"},
        {injectAt1000 + "error @1200 <DA> 'The Candidate set is empty';\n" + "error @1300 <SDS> 'later';\n" +
             terminated,
         "error from DA: The Candidate set is empty"},
        {injectAt1000 + "error @1200 'damaged';\n", "error from an unnamed source: damaged"},
    };
    for (const auto& c : cases) {
        // The recording's lines follow a failure so that the failing case can be told apart.
        EXPECT_EQ(scoreOf(c.lines).incomplete, c.incomplete) << c.lines;
    }
}

} // namespace

/*
 * Runs zel-run as a child process on the electrical load-failure scenario, with vexo-da taken from
 * zel-run's own directory as the diagnostic algorithm, and then inspects the recording. The first
 * test reads the scenario to find the injected fault and its time. It checks that each timeline
 * record is recorded once from SDS, that diagnoses before the injection raise no detection, that
 * those from the injection on have the injected fault alone as the top candidate, and that the run
 * ends with a single DA_TERMINATED. The second test runs in real time and then fast, scores both
 * recordings with RunScorer, and compares the scores.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "peers/common/ScenarioFile.h"
#include "recorder/tests/ChildProcess.h"
#include "tools/score/Recording.h"
#include "tools/score/RunScorer.h"
#include <zel/DiagnosisData.h>
#include <zel/FaultInjectData.h>
#include <zel/MessageDriver.h>
#include <zel/ScenarioStatusData.h>

using namespace std::chrono_literals;

namespace {

// Paths under ZEL_TEST_DATA/scenarios, used for both the scenario file and the signal mapping.
std::string scenarioData(const std::string& name) {
    return std::string(std::getenv("ZEL_TEST_DATA")) + "/scenarios/" + name;
}

// The candidate of greatest weight.
const Zel::Candidate& likeliest(const Zel::DiagnosisData& diagnosis) {
    const Zel::CandidateSet& candidates = diagnosis.getCandidates();
    // max_element returns the first of several equal weights, so ties go to the earliest candidate
    // in the set's order.
    return *std::max_element(
        candidates.begin(), candidates.end(),
        [](const Zel::Candidate& a, const Zel::Candidate& b) { return a.getWeight() < b.getWeight(); });
}

// The scenario time in milliseconds the algorithm noted on a diagnosis.
long diagnosedAt(const Zel::DiagnosisData& diagnosis) {
    std::smatch match;
    const std::string notes = diagnosis.getNotes();
    // The notes must begin "at N ms". Otherwise the failure is recorded and -1 is returned, which
    // sorts the diagnosis before any injection.
    EXPECT_TRUE(std::regex_search(notes, match, std::regex(R"(^at (\d+) ms)"))) << notes;
    return match.empty() ? -1 : std::stol(match[1]);
}

} // namespace

// The shipped simulated scenario, played as fast as possible with vexo-da.
TEST(VexoDaRunTest, DiagnosesTheInjectedFaultFromItsInjectionOn) {
    std::string directory = (std::filesystem::temp_directory_path() / "vexo-da-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(directory.data()), nullptr);
    const std::string recording = directory + "/run.rec";
    const std::string scenarioFile = scenarioData("electrical-load-failure.scn");
    // vexo-da is expected in the same directory as zel-run.
    const std::string vexoDa = (std::filesystem::path(ZEL_RUN_PATH).parent_path() / "vexo-da").string();
    ZelTest::ChildProcess run({ZEL_RUN_PATH, scenarioFile, "--fast", "--out", recording, "--da", vexoDa, "--da-arg",
                               scenarioData("electrical-relay.map")});
    ASSERT_EQ(run.waitExit(60s), 0) << run.errorText();

    const ScenarioFile scenario = ScenarioFile::read(scenarioFile);
    std::int64_t injectedAt = -1;
    std::unique_ptr<Zel::Fault> injected;
    // If the timeline held several injections, the last one would be kept.
    for (const auto& entry : scenario.timeline()) {
        if (auto injection = dynamic_cast<const Zel::FaultInjectData*>(entry.get())) {
            injectedAt = injection->timestamp;
            injected = std::make_unique<Zel::Fault>(injection->getFault());
        }
    }
    ASSERT_TRUE(injected) << "the shipped scenario injects no fault";

    Zel::MessageDriver reader;
    reader.parseFile(recording);
    std::map<std::string, int> fromSource;
    int terminations = 0, before = 0, after = 0;
    // getNextMessage returns null at the end. Each record is adopted by a unique_ptr, which
    // deletes it.
    while (std::unique_ptr<Zel::ZelData> record{reader.getNextMessage()}) {
        if (record->source == "SDS") {
            ++fromSource[contentOf(*record)];
        }
        auto status = dynamic_cast<const Zel::ScenarioStatusData*>(record.get());
        // The condition adds 1 or 0, and a DA_TERMINATED from any source other than DA is not
        // counted.
        terminations += status && status->getStatus() == "DA_TERMINATED" && record->source == "DA";
        auto diagnosis = dynamic_cast<const Zel::DiagnosisData*>(record.get());
        if (!diagnosis) {
            continue;
        }
        const Zel::FaultSet& faults = likeliest(*diagnosis).getFaults();
        // Naming the injected fault means a top candidate with exactly one fault, equal to the
        // injection.
        const bool namesInjected = faults.size() == 1 && *faults.begin() == *injected;
        // A diagnosis at exactly the injection time counts as after it, so it must already name
        // the fault.
        if (diagnosedAt(*diagnosis) < injectedAt) {
            ++before;
            EXPECT_FALSE(diagnosis->getDetectionSignal()) << contentOf(*diagnosis);
        } else {
            ++after;
            EXPECT_TRUE(namesInjected) << contentOf(*diagnosis);
        }
    }
    // fromSource is filled only after the whole recording has been read. A timeline record never
    // recorded reads as 0 here, and one recorded twice reads as 2.
    for (const auto& entry : scenario.timeline()) {
        EXPECT_EQ(fromSource[contentOf(*entry)], 1) << contentOf(*entry);
    }
    EXPECT_GT(before, 0);
    EXPECT_GT(after, 0);
    EXPECT_EQ(terminations, 1);
    std::filesystem::remove_all(directory);
}

// The same run in real time and fast, in lock step: the same detection and
// isolation, and timings in scenario time that agree within one sample period.
TEST(VexoDaRunTest, FastRunScoresAsTheSameRunInRealTime) {
    std::string directory = (std::filesystem::temp_directory_path() / "vexo-da-pace-XXXXXX").string();
    ASSERT_NE(mkdtemp(directory.data()), nullptr);
    const std::string scenarioFile = scenarioData("electrical-load-failure.scn");
    const std::string vexoDa = (std::filesystem::path(ZEL_RUN_PATH).parent_path() / "vexo-da").string();
    std::map<bool, RunScore> scores;
    // The real-time run goes first and the fast run second, each into its own recording.
    for (const bool fast : {false, true}) {
        const std::string recording = directory + (fast ? "/fast.rec" : "/real.rec");
        std::vector<std::string> argv = {ZEL_RUN_PATH, scenarioFile, "--out",    recording,
                                         "--da",       vexoDa,       "--da-arg", scenarioData("electrical-relay.map")};
        if (fast) {
            argv.push_back("--fast");
        }
        ZelTest::ChildProcess run(argv);
        ASSERT_EQ(run.waitExit(60s), 0) << run.errorText();
        scores[fast] = RunScorer::score(Recording::load(recording));
    }
    // Readings of the scenario come every 250 ms.
    const std::int64_t samplePeriod = 250;
    const RunScore& real = scores[false];
    const RunScore& fast = scores[true];
    EXPECT_TRUE(real.incomplete.empty()) << real.incomplete;
    EXPECT_TRUE(fast.incomplete.empty()) << fast.incomplete;
    EXPECT_EQ(fast.falseAlarms, 0);
    EXPECT_EQ(fast.falseAlarms, real.falseAlarms);
    EXPECT_TRUE(fast.isolated);
    EXPECT_EQ(fast.isolated, real.isolated);
    // The weight given to the isolated fault must match exactly between the two runs.
    EXPECT_DOUBLE_EQ(fast.isolationWeight, real.isolationWeight);
    // The fast run's times are the scenario's own, within one sample period of the fault. Real time
    // stamps arrival, so its times add the algorithm's latency, which a sanitizer build or a loaded
    // machine stretches beyond a period: the real run may be later, never earlier.
    ASSERT_TRUE(fast.detectionTime && real.detectionTime);
    // The fast run's detection must land between the fault and the next reading: 0 to 250 ms.
    EXPECT_GE(*fast.detectionTime, 0);
    EXPECT_LE(*fast.detectionTime, samplePeriod);
    EXPECT_LE(*fast.detectionTime, *real.detectionTime + samplePeriod)
        << *fast.detectionTime << " fast, " << *real.detectionTime << " real";
    ASSERT_TRUE(fast.timeToIsolation && real.timeToIsolation);
    EXPECT_LE(*fast.timeToIsolation, samplePeriod);
    EXPECT_LE(*fast.timeToIsolation, *real.timeToIsolation + samplePeriod)
        << *fast.timeToIsolation << " fast, " << *real.timeToIsolation << " real";
    // The recovery cost must be the same at either pace.
    EXPECT_EQ(fast.recoveryCost, real.recoveryCost);
    std::filesystem::remove_all(directory);
}

/*
 * Runs zel-run on the shipped relay-stuck scenario, in a directory made for each test, whose tmp
 * and bin subdirectories become TMPDIR and PATH for the test's child processes. A test typically
 * calls startRun, then awaitAllStarted, which collects each role's pid from zel-run's "started"
 * lines. Some tests also call awaitRecordedReading, and the test then acts, waits for the exit
 * code, and checks with expectEveryRoleGone and expectNoHomeLeft. The cases cover a full fast run,
 * a peer killed mid-run, stop signals, an algorithm that never becomes ready, a recording that
 * cannot be claimed, a second run on the same recording, and an algorithm that never answers.
 * TearDown restores the environment and removes the directory.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "peers/common/ScenarioFile.h"
#include "recorder/tests/ChildProcess.h"
#include <zel/DiagnosisData.h>
#include <zel/ErrorData.h>
#include <zel/MessageDriver.h>
#include <zel/RecoveryData.h>
#include <zel/ScenarioStatusData.h>

using namespace std::chrono_literals;

namespace {

std::string shippedScenario() { return std::string(std::getenv("ZEL_TEST_DATA")) + "/scenarios/relay-stuck.scn"; }

std::vector<std::unique_ptr<Zel::ZelData>> recordsOf(const std::string& file) {
    Zel::MessageDriver reader;
    reader.parseFile(file);
    std::vector<std::unique_ptr<Zel::ZelData>> records;
    // getNextMessage returns null at the end. Each record it returns is adopted by a unique_ptr.
    while (Zel::ZelData* record = reader.getNextMessage()) {
        records.emplace_back(record);
    }
    return records;
}

// Signal 0 only probes the process. Any failure other than ESRCH, such as EPERM, still counts as
// alive, and so does a zombie.
bool alive(pid_t pid) { return ::kill(pid, 0) == 0 || errno != ESRCH; }

// Running, not merely a zombie left for whoever adopted it to reap.
bool running(pid_t pid) {
    // The state letter follows the ") " that ends the command name, and rfind is used because the
    // name may itself contain ')'. For "123 (sh) S 1 ...", afterName points at ')' and
    // text[afterName + 2] is 'S'. A missing file gives empty text and false.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    const std::size_t afterName = text.rfind(')');
    return afterName != std::string::npos && afterName + 2 < text.size() && text[afterName + 2] != 'Z';
}

// The value of an environment variable, empty when unset.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// zel-run on the shipped scenario, writing into a directory of its own, which
// also holds its temporary files and programs it finds on PATH.
class ZelRunTest : public ::testing::Test {
protected:
    // The earlier TMPDIR and PATH are saved first so TearDown can put them back. The run's
    // temporary files then land in m_dir/tmp, and programs added to m_dir/bin are found ahead of
    // the rest of PATH.
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "zel-run-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        m_recording = m_dir + "/run.rec";
        std::filesystem::create_directories(m_dir + "/tmp");
        std::filesystem::create_directories(m_dir + "/bin");
        m_tmpdir = environment("TMPDIR");
        m_path = environment("PATH");
        setenv("TMPDIR", (m_dir + "/tmp").c_str(), 1);
        setenv("PATH", (m_dir + "/bin:" + m_path).c_str(), 1);
    }
    void TearDown() override {
        // The child handle is released before the environment is restored and the directory it
        // writes into is removed.
        m_run.reset();
        setenv("TMPDIR", m_tmpdir.c_str(), 1);
        setenv("PATH", m_path.c_str(), 1);
        std::filesystem::remove_all(m_dir);
    }

    void startRun(bool fast, const std::vector<std::string>& options = {}) {
        std::vector<std::string> argv = {ZEL_RUN_PATH, shippedScenario(), "--out", m_recording};
        argv.insert(argv.end(), options.begin(), options.end());
        if (fast) {
            argv.push_back("--fast");
        }
        // Assigning a new child replaces any earlier one held in m_run.
        m_run = std::make_unique<ZelTest::ChildProcess>(argv);
    }

    // The run's temporary home went with it.
    void expectNoHomeLeft() {
        // The run keeps its temporary files under TMPDIR, which points at m_dir/tmp, so anything
        // left there is the run's.
        EXPECT_TRUE(std::filesystem::is_empty(m_dir + "/tmp")) << "a temporary file of the run is left";
    }

    // A program on the test's PATH.
    void addProgram(const std::string& name, const std::string& text) {
        const std::string file = m_dir + "/bin/" + name;
        std::ofstream(file) << text;
        // owner_all sets the execute bit, so the script can be run when found on PATH.
        std::filesystem::permissions(file, std::filesystem::perms::owner_all);
    }

    // Reads zel-run's output up to the start of the diagnostic algorithm.
    void awaitAllStarted() {
        // For a line "zel-run: started the data source foo (pid 12)", group 1 is "data source" and
        // group 2 is 12. The greedy (.+) still leaves the last word before the pid to \S+.
        const std::regex started(R"(zel-run: started the (.+) \S+ \(pid (\d+)\))");
        // Reading stops once the diagnostic algorithm has started. expectEveryRoleGone needs all
        // five roles, so the algorithm's line must come after the other four.
        while (m_pids.count("diagnostic algorithm") == 0) {
            std::optional<std::string> line = m_run->readLine(20s);
            ASSERT_TRUE(line) << "zel-run did not start every role";
            std::smatch match;
            if (std::regex_match(*line, match, started)) {
                m_pids[match[1]] = std::stoi(match[2]);
            }
        }
    }

    void awaitRecordedReading() {
        // Polls by rereading the whole recording every 5 ms, for up to 20 s.
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        for (;;) {
            std::ifstream in(m_recording);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (text.find("sensors @") != std::string::npos) {
                return;
            }
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "no reading was recorded";
            std::this_thread::sleep_for(5ms);
        }
    }

    void expectEveryRoleGone() {
        // Exactly five roles must have been collected, otherwise the check of each pid would be
        // incomplete.
        ASSERT_EQ(m_pids.size(), 5u);
        for (const auto& [role, pid] : m_pids) {
            EXPECT_FALSE(alive(pid)) << role << " still runs";
        }
    }

    std::string m_dir;
    std::string m_recording;
    std::string m_tmpdir;
    std::string m_path;
    std::unique_ptr<ZelTest::ChildProcess> m_run;
    std::map<std::string, pid_t> m_pids;
};

} // namespace

TEST_F(ZelRunTest, RecordsEveryPlayedRecordOnceAndEndsWithTermination) {
    startRun(true);
    awaitAllStarted();
    ASSERT_EQ(m_run->waitExit(60s), 0) << m_run->errorText();
    expectEveryRoleGone();

    const ScenarioFile scenario = ScenarioFile::read(shippedScenario());
    const auto recorded = recordsOf(m_recording);
    std::map<std::string, int> fromSource;
    for (const auto& record : recorded) {
        if (record->source == "SDS") {
            ++fromSource[contentOf(*record)];
        }
    }
    for (const auto& entry : scenario.timeline()) {
        EXPECT_EQ(fromSource[contentOf(*entry)], 1) << contentOf(*entry);
    }
    int descriptions = 0, terminations = 0, diagnoses = 0, abortAdvice = 0;
    for (const auto& record : recorded) {
        EXPECT_EQ(dynamic_cast<const Zel::ErrorData*>(record.get()), nullptr) << contentOf(*record);
        if (auto description = dynamic_cast<const Zel::ScenarioData*>(record.get())) {
            // Without --da the run uses zel-example-da, whose name the recorded description must
            // carry.
            descriptions += description->scenarioName == scenario.description().scenarioName &&
                            description->daName == "zel-example-da";
        }
        auto status = dynamic_cast<const Zel::ScenarioStatusData*>(record.get());
        terminations += status && status->getStatus() == "DA_TERMINATED" && record->source == "DA";
        diagnoses += dynamic_cast<const Zel::DiagnosisData*>(record.get()) && record->source == "DA";
        // The oracle answers the injected stuck-open relay with an abort.
        abortAdvice +=
            record->source == "OR" && contentOf(*record).find("faults = { EY244 = StuckOpen }, commands = { "
                                                              "systemAction = 'ABORT' }") != std::string::npos;
    }
    EXPECT_EQ(descriptions, 1);
    EXPECT_EQ(terminations, 1);
    EXPECT_EQ(diagnoses, 1);
    EXPECT_EQ(abortAdvice, 1);
}

// A peer killed while the scenario plays in real time.
TEST_F(ZelRunTest, PeerDyingMidRunFailsTheRunAndKeepsTheRecording) {
    // m_pids is cleared each round so that the previous run's pids are not checked again.
    for (const std::string victim : {"diagnostic algorithm", "data source"}) {
        SCOPED_TRACE(victim);
        m_pids.clear();
        startRun(false);
        awaitAllStarted();
        // The kill waits for a recorded reading, so the recording that must be kept is not empty.
        awaitRecordedReading();
        ASSERT_EQ(::kill(m_pids.at(victim), SIGKILL), 0);

        // A run that loses a peer exits with 1, and the error text names the peer and the signal.
        ASSERT_EQ(m_run->waitExit(30s), 1);
        const std::string errors = m_run->errorText();
        EXPECT_NE(
            errors.find("the " + victim + " (pid " + std::to_string(m_pids.at(victim)) + ") was killed by signal 9"),
            std::string::npos)
            << errors;
        EXPECT_NE(errors.find("the records received so far are in " + m_recording), std::string::npos) << errors;
        expectEveryRoleGone();

        const auto recorded = recordsOf(m_recording);
        int readings = 0;
        for (const auto& record : recorded) {
            // rfind at position 0 tests for the "sensors" prefix.
            readings += contentOf(*record).rfind("sensors", 0) == 0;
            auto status = dynamic_cast<const Zel::ScenarioStatusData*>(record.get());
            // A killed run never records a DA_TERMINATED status.
            EXPECT_FALSE(status && status->getStatus() == "DA_TERMINATED");
        }
        EXPECT_GE(readings, 1);
    }
}

TEST_F(ZelRunTest, StopSignalsStopEveryProcessAndRemoveTheHome) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        m_pids.clear();
        startRun(false);
        awaitAllStarted();
        awaitRecordedReading();
        ASSERT_EQ(::kill(m_run->pid(), signal), 0);
        // Each of the three stop signals makes zel-run exit with 130.
        ASSERT_EQ(m_run->waitExit(30s), 130);
        EXPECT_NE(m_run->errorText().find("zel-run: interrupted"), std::string::npos);
        expectEveryRoleGone();
        expectNoHomeLeft();
        EXPECT_FALSE(recordsOf(m_recording).empty());
    }
}

// An algorithm behind a wrapper script, found on PATH, that never reports
// DA_READY: the run ends after the bounded wait, saying why, and takes what
// the wrapper started with it.
TEST_F(ZelRunTest, AlgorithmNeverReadyEndsTheRunWithItsWholeProcessGroup) {
    const std::string pidFile = m_dir + "/worker.pid";
    // The wrapper starts sleep 300 in the background, writes its pid and waits, so the worker
    // lives on unless the run kills the wrapper's whole process group.
    addProgram("never-ready", "#!/bin/sh\nsleep 300 &\necho $! > " + pidFile + "\nwait\n");
    // --ready-timeout 1 bounds the wait for DA_READY to one second.
    startRun(true, {"--da", "never-ready", "--ready-timeout", "1"});
    ASSERT_EQ(m_run->waitExit(60s), 1);
    EXPECT_NE(m_run->errorText().find("zel-run: the diagnostic algorithm never became ready: no DA_READY within 1 s"),
              std::string::npos);
    expectNoHomeLeft();
    pid_t worker = 0;
    // worker stays 0 if the wrapper never wrote its pid file.
    std::ifstream(pidFile) >> worker;
    ASSERT_GT(worker, 0) << "the wrapper did not start";
    // Bounded: once killed, the worker is reaped by whoever adopted it.
    for (int i = 0; i < 500 && running(worker); ++i) {
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_FALSE(running(worker)) << "the wrapper's worker outlived the run";
}

// A recording that cannot be written, or that another run writes, refuses
// the run before any process starts, and leaves that recording alone.
TEST_F(ZelRunTest, RecordingThatCannotBeClaimedRefusesTheRun) {
    std::ofstream(m_recording) << "kept";
    // O_CLOEXEC keeps zel-run from inheriting this descriptor. The exclusive flock is held by the
    // test process itself and stands for another run.
    const int held = ::open(m_recording.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    const struct {
        std::string recording;
        std::string message;
    } cases[] = {
        {m_recording, "zel-run: the recording " + m_recording + " is in use by another run"},
        {m_dir + "/missing/run.rec",
         "zel-run: cannot write the recording " + m_dir + "/missing/run.rec: No such file or directory"},
    };
    for (const auto& c : cases) {
        m_run = std::make_unique<ZelTest::ChildProcess>(
            std::vector<std::string>{ZEL_RUN_PATH, shippedScenario(), "--out", c.recording, "--fast"});
        ASSERT_EQ(m_run->waitExit(30s), 1);
        EXPECT_NE(m_run->errorText().find(c.message), std::string::npos) << c.message;
        // No output line within 1 s shows that zel-run refused before starting any process.
        EXPECT_FALSE(m_run->readLine(1s)) << "a process was started";
        expectNoHomeLeft();
    }
    ::close(held);
    std::ifstream kept(m_recording);
    // The locked recording must still hold exactly the text written before the runs.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "kept");
}

// Two runs on one recording: the second is refused while the first plays, and
// the first ends normally with a recording of its own run alone.
TEST_F(ZelRunTest, SecondRunOnTheSameRecordingIsRefused) {
    // The first run plays in real time, so it is still running when the second run starts.
    startRun(false);
    awaitAllStarted();
    ZelTest::ChildProcess second({ZEL_RUN_PATH, shippedScenario(), "--out", m_recording, "--fast"});
    ASSERT_EQ(second.waitExit(30s), 1);
    EXPECT_NE(second.errorText().find("the recording " + m_recording + " is in use by another run"), std::string::npos);
    ASSERT_EQ(m_run->waitExit(60s), 0) << m_run->errorText();
    int descriptions = 0;
    for (const auto& record : recordsOf(m_recording)) {
        // Exactly one description shows that the refused second run wrote nothing into the first
        // run's recording.
        descriptions += dynamic_cast<const Zel::ScenarioData*>(record.get()) != nullptr;
    }
    EXPECT_EQ(descriptions, 1);
}

// Played fast, an algorithm that never ends its answer to a reading ends the
// run after the answer wait, with the reason in the recording.
TEST_F(ZelRunTest, FastRunWithAnAlgorithmThatNeverAnswersEndsWithTheReason) {
    // The bash coproc starts the test peer as DA. The script reads one line, sends DA_READY, and
    // then discards all further input without ever answering.
    addProgram("silent-da", std::string("#!/usr/bin/env bash\n") + "coproc PEER { exec '" + ZEL_TEST_PEER_PATH +
                                "' DA; }\n"
                                "read -r line <&\"${PEER[0]}\"\n"
                                "echo 'send scenarioStatus @0 DA_READY;' >&\"${PEER[1]}\"\n"
                                "cat <&\"${PEER[0]}\" > /dev/null\n");
    // --answer-wait 1 gives the algorithm one second to finish its answer to each reading.
    startRun(true, {"--da", "silent-da", "--answer-wait", "1"});
    ASSERT_EQ(m_run->waitExit(60s), 1);
    const std::string reason = "the diagnostic algorithm did not answer the reading at 0 ms within 1 s";
    EXPECT_NE(m_run->errorText().find(reason), std::string::npos) << m_run->errorText();
    int errors = 0;
    for (const auto& record : recordsOf(m_recording)) {
        auto error = dynamic_cast<const Zel::ErrorData*>(record.get());
        // The reason must reach the recording once, as an error record from SDS.
        errors += error && record->source == "SDS" && error->getError().find(reason) != std::string::npos;
    }
    EXPECT_EQ(errors, 1);
    expectNoHomeLeft();
}

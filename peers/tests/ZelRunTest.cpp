#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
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
    while (Zel::ZelData* record = reader.getNextMessage()) {
        records.emplace_back(record);
    }
    return records;
}

bool alive(pid_t pid) { return ::kill(pid, 0) == 0 || errno != ESRCH; }

// zel-run on the shipped scenario, writing into a directory of its own.
class ZelRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "zel-run-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        m_recording = m_dir + "/run.rec";
    }
    void TearDown() override {
        m_run.reset();
        std::filesystem::remove_all(m_dir);
    }

    void startRun(bool fast) {
        std::vector<std::string> argv = {ZEL_RUN_PATH, shippedScenario(), "--out", m_recording};
        if (fast) {
            argv.push_back("--fast");
        }
        m_run = std::make_unique<ZelTest::ChildProcess>(argv);
    }

    // Reads zel-run's output up to the start of the diagnostic algorithm.
    void awaitAllStarted() {
        const std::regex started(R"(zel-run: started the (.+) \S+ \(pid (\d+)\))");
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
        ASSERT_EQ(m_pids.size(), 5u);
        for (const auto& [role, pid] : m_pids) {
            EXPECT_FALSE(alive(pid)) << role << " still runs";
        }
    }

    std::string m_dir;
    std::string m_recording;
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
    for (const std::string victim : {"diagnostic algorithm", "data source"}) {
        SCOPED_TRACE(victim);
        m_pids.clear();
        startRun(false);
        awaitAllStarted();
        awaitRecordedReading();
        ASSERT_EQ(::kill(m_pids.at(victim), SIGKILL), 0);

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
            readings += contentOf(*record).rfind("sensors", 0) == 0;
            auto status = dynamic_cast<const Zel::ScenarioStatusData*>(record.get());
            EXPECT_FALSE(status && status->getStatus() == "DA_TERMINATED");
        }
        EXPECT_GE(readings, 1);
    }
}

TEST_F(ZelRunTest, InterruptStopsEveryProcess) {
    startRun(false);
    awaitAllStarted();
    awaitRecordedReading();
    ASSERT_EQ(::kill(m_run->pid(), SIGINT), 0);
    ASSERT_EQ(m_run->waitExit(30s), 130);
    EXPECT_NE(m_run->errorText().find("zel-run: interrupted"), std::string::npos);
    expectEveryRoleGone();
    EXPECT_FALSE(recordsOf(m_recording).empty());
}

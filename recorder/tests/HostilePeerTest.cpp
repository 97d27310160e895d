// Peers the recorder did not write: floods, records cut anywhere, hang-ups
// mid-record, a peer that never reads, text without end, garbage. The
// recorder keeps every complete record once and in order, stays within its
// memory, and ends cleanly.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "recorder/tests/DrivenPeer.h"
#include "recorder/tests/RawConnection.h"
#include "recorder/tests/RecorderProcess.h"
#include "recorder/tests/RecordingFile.h"
#include <zel/ErrorData.h>
#include <zel/MessageDriver.h>
#include <zel/ProfilingData.h>
#include <zel/RunHome.h>
#include <zel/ZelConfig.h>
#include <zel/ZelData.h>

using namespace std::chrono_literals;
using ZelTest::RawConnection;

namespace {

// Resident memory of a process in kB, from its status file.
long residentKilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

std::vector<std::unique_ptr<Zel::ZelData>> recordsOf(const std::string& file) {
    Zel::MessageDriver reader;
    EXPECT_TRUE(reader.parseFile(file));
    std::vector<std::unique_ptr<Zel::ZelData>> records;
    while (Zel::ZelData* record = reader.getNextMessage()) {
        records.emplace_back(record);
    }
    return records;
}

// The records a peer sends in the flood: numbered, so that order shows.
std::string numberedRecords(int from, int count) {
    std::string text;
    for (int i = from; i < from + count; ++i) {
        text += "profilingInfo @" + std::to_string(i) + " cpuTime = " + std::to_string(i) + ", maxMem = 1;\n";
    }
    return text;
}

// A run with a loader, a data source and the recorder; the algorithm and the
// oracle are raw connections made by each test.
class HostilePeerTest : public ::testing::Test {
protected:
    void startRun(bool withOracle) {
        // A sanitized build keeps freed memory in quarantine, 256 MB of it by
        // default: the memory checks are about what the recorder holds.
        const char* options = std::getenv("ASAN_OPTIONS");
        setenv("ASAN_OPTIONS", (std::string(options ? options : "") + ":quarantine_size_mb=4").c_str(), 1);
        m_home = std::make_unique<Zel::RunHome>(withOracle);
        m_recording = std::make_unique<ZelTest::RecordingFile>(m_home->path() + "/run.log");
        m_loader = std::make_unique<ZelTest::DrivenPeer>("SL");
        m_source = std::make_unique<ZelTest::DrivenPeer>("SDS");
        m_recorder = std::make_unique<ZelTest::RecorderProcess>("hostile", "1", m_recording->path(), true);
        m_source->expect(R"(RECV scenarioStatus @\d+ SR_READY;)");
    }

    int port(const std::string& key) const { return m_home->port(key); }

    // The data source ends a run whose algorithm cannot.
    void endWithError() { m_source->send("error @99 'ended by the data source';"); }

    void expectCleanEnd() {
        const std::optional<int> status = m_recorder->waitExit(60s);
        ASSERT_TRUE(status) << "the recorder did not end";
        EXPECT_EQ(*status, 0);
    }

    // The recorded lines of one source, in the order recorded.
    std::vector<std::string> linesFrom(const std::string& source) const {
        std::vector<std::string> lines;
        for (const std::string& line : m_recording->lines()) {
            if (line.find("<" + source + ">") != std::string::npos) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    std::unique_ptr<Zel::RunHome> m_home;
    std::unique_ptr<ZelTest::RecordingFile> m_recording;
    std::unique_ptr<ZelTest::DrivenPeer> m_loader;
    std::unique_ptr<ZelTest::DrivenPeer> m_source;
    std::unique_ptr<ZelTest::RecorderProcess> m_recorder;
};

// Each numbered record of a source must be there once, in order.
void expectNumberedInOrder(const std::vector<std::string>& lines, int count) {
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(count));
    const std::regex numbered(R"(profilingInfo @\d+ <\w+> cpuTime = (\d+), maxMem = 1;)");
    for (int i = 0; i < count; ++i) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(lines[i], match, numbered)) << lines[i];
        ASSERT_EQ(std::stoi(match[1]), i) << "record " << i << " is out of place";
    }
}

} // namespace

// Two peers send as fast as they can at once; the oracle also drains what
// the recorder forwards to it.
TEST_F(HostilePeerTest, FloodOfSmallRecordsFromTwoPeersIsRecordedOnceAndInOrder) {
    const int perPeer = 100000;
    startRun(true);
    RawConnection algorithm(port(Zel::ZelConfig::SR_DA_PORT));
    RawConnection oracle(port(Zel::ZelConfig::SR_OR_PORT));
    ASSERT_TRUE(algorithm.connected() && oracle.connected());
    const long residentBefore = residentKilobytes(m_recorder->pid());

    std::atomic<bool> flooding{true};
    std::thread drainer([&] {
        while (flooding) {
            if (!oracle.drain()) {
                return;
            }
            std::this_thread::sleep_for(1ms);
        }
    });
    std::thread oracleFlood([&] { EXPECT_TRUE(oracle.write(numberedRecords(0, perPeer))); });
    EXPECT_TRUE(algorithm.write(numberedRecords(0, perPeer)));
    oracleFlood.join();
    ASSERT_EQ(m_recording->awaitLines(2 * perPeer, 120s), 2u * perPeer);
    const long residentAfter = residentKilobytes(m_recorder->pid());
    ASSERT_TRUE(algorithm.write("scenarioStatus @1 DA_TERMINATED;\n"));
    expectCleanEnd();
    flooding = false;
    drainer.join();

    expectNumberedInOrder(linesFrom("OR"), perPeer);
    std::vector<std::string> fromAlgorithm = linesFrom("DA");
    ASSERT_FALSE(fromAlgorithm.empty());
    EXPECT_NE(fromAlgorithm.back().find("DA_TERMINATED"), std::string::npos);
    fromAlgorithm.pop_back();
    expectNumberedInOrder(fromAlgorithm, perPeer);
    // Records are written as they come: the flood passes through, it does not pile up.
    EXPECT_LT(residentAfter - residentBefore, 64 * 1024) << "kB grown during the flood";
}

// The same records, each byte sent on its own with a pause, so that the
// recorder reads them cut at every byte boundary; strings hold ';', escaped
// quotes and a closing backslash.
TEST_F(HostilePeerTest, RecordsCutAtEveryByteAreRecordedWhole) {
    const std::vector<std::string> records = {
        "command @1 { X = 'a;b' };",
        "command @2 { Y = 'it\\'s; done' };",
        "command @3 { Z = 'C:\\' };",
        "profilingInfo @4 cpuTime = 12, maxMem = 4096;",
    };
    startRun(false);
    RawConnection algorithm(port(Zel::ZelConfig::SR_DA_PORT));
    ASSERT_TRUE(algorithm.connected());
    for (const std::string& record : records) {
        for (char byte : record + "\n") {
            ASSERT_TRUE(algorithm.write(std::string(1, byte)));
            std::this_thread::sleep_for(1ms);
        }
    }
    ASSERT_TRUE(algorithm.write("scenarioStatus @5 DA_TERMINATED;\n"));
    expectCleanEnd();

    const std::vector<std::string> lines = m_recording->lines();
    ASSERT_EQ(lines.size(), records.size() + 1);
    for (std::size_t i = 0; i < records.size(); ++i) {
        const std::string& sent = records[i];
        const std::string kind = sent.substr(0, sent.find(' '));
        const std::string body = sent.substr(sent.find(' ', sent.find('@')) + 1);
        EXPECT_EQ(lines[i].substr(0, kind.size()), kind);
        EXPECT_EQ(lines[i].substr(lines[i].find("<DA> ") + 5), body) << "sent: " << sent;
    }
    EXPECT_EQ(recordsOf(m_recording->path()).size(), records.size() + 1);
}

// What came whole before the hang-up is recorded; the half record is not,
// and the run goes on with the other peers until it is ended.
TEST_F(HostilePeerTest, PeerHangingUpMidRecordLosesOnlyTheHalfRecord) {
    startRun(false);
    {
        RawConnection algorithm(port(Zel::ZelConfig::SR_DA_PORT));
        ASSERT_TRUE(algorithm.connected());
        ASSERT_TRUE(algorithm.write(numberedRecords(0, 2) + "profilingInfo @2 cpuTime = 2, ma"));
        ASSERT_EQ(m_recording->awaitLines(2), 2u);
    }
    m_source->send("profilingInfo @3 cpuTime = 3, maxMem = 1;");
    ASSERT_EQ(m_recording->awaitLines(3), 3u);
    endWithError();
    expectCleanEnd();

    expectNumberedInOrder(linesFrom("DA"), 2);
    EXPECT_EQ(linesFrom("SDS").size(), 2u);
    const std::vector<std::string> lines = m_recording->lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines.back().find("ended by the data source"), std::string::npos);
}

// An oracle that never reads what the recorder forwards to it: its buffers
// fill, and the recorder must still record everything the algorithm sends.
// Sixteen megabytes: a recorder that waited for room on each forward would
// take minutes over it.
TEST_F(HostilePeerTest, OracleThatNeverReadsDoesNotStopTheRecording) {
    const int count = 4000;
    const std::string notes(4000, 'n');
    startRun(true);
    RawConnection oracle(port(Zel::ZelConfig::SR_OR_PORT), 4096);
    RawConnection algorithm(port(Zel::ZelConfig::SR_DA_PORT));
    ASSERT_TRUE(oracle.connected() && algorithm.connected());
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += "diagnosis @" + std::to_string(i) +
                " detection = true, isolation = false, candidates = { }, notes = '" + notes + "';\n";
    }
    ASSERT_TRUE(algorithm.write(text + "scenarioStatus @1 DA_TERMINATED;\n"));
    expectCleanEnd();

    const std::vector<std::string> lines = linesFrom("DA");
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(count) + 1);
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(lines[i].rfind("diagnosis @", 0), 0u) << "record " << i;
        EXPECT_NE(lines[i].find(notes), std::string::npos) << "record " << i;
    }
}

// Text that never ends a record: past the connection's pending limit it is
// handed to the reader, whose error ends the run; the recorder's memory
// stays far below what was sent.
TEST_F(HostilePeerTest, HundredMegabytesWithoutASemicolonEndWithAnErrorRecord) {
    startRun(false);
    RawConnection algorithm(port(Zel::ZelConfig::SR_DA_PORT));
    ASSERT_TRUE(algorithm.connected());
    const long residentBefore = residentKilobytes(m_recorder->pid());
    const std::string chunk(1 << 16, 'x');
    long peakGrowth = 0;
    std::size_t sent = 0;
    while (sent < 100u * 1000 * 1000 && algorithm.write(chunk)) {
        sent += chunk.size();
        if (sent % (1 << 22) == 0) {
            peakGrowth = std::max(peakGrowth, residentKilobytes(m_recorder->pid()) - residentBefore);
        }
    }
    expectCleanEnd();

    EXPECT_LT(peakGrowth, 64 * 1024) << "kB grown while receiving";
    // What arrives before the recorder has stopped is recorded too: more error records.
    const auto records = recordsOf(m_recording->path());
    ASSERT_FALSE(records.empty());
    for (const auto& record : records) {
        EXPECT_NE(dynamic_cast<const Zel::ErrorData*>(record.get()), nullptr);
    }
}

// Random bytes, semicolons and NULs among them: the first chunk the reader
// cannot read becomes an error record that ends the run, and the recording
// still reads back.
TEST_F(HostilePeerTest, BinaryGarbageEndsTheRunWithARecordingThatReadsBack) {
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        startRun(false);
        RawConnection algorithm(port(Zel::ZelConfig::SR_DA_PORT));
        ASSERT_TRUE(algorithm.connected());
        ASSERT_TRUE(algorithm.write(numberedRecords(0, 1)));
        ASSERT_EQ(m_recording->awaitLines(1), 1u);
        std::mt19937 random(seed);
        std::string garbage(1 << 16, '\0');
        for (char& byte : garbage) {
            byte = static_cast<char>(random());
        }
        algorithm.write(garbage);
        expectCleanEnd();

        const auto records = recordsOf(m_recording->path());
        ASSERT_GE(records.size(), 2u);
        EXPECT_NE(dynamic_cast<const Zel::ProfilingData*>(records[0].get()), nullptr);
        for (std::size_t i = 1; i < records.size(); ++i) {
            EXPECT_NE(dynamic_cast<const Zel::ErrorData*>(records[i].get()), nullptr) << "record " << i;
        }
    }
}

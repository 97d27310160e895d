/*
 * Runs the recorder as a child process against driven loader, data source, algorithm and oracle
 * peers, or against raw sockets where a test needs malformed or split text. It checks both the
 * routing each peer sees and the file that is written. Each test starts the loader and the data
 * source before the recorder, which connects to them. The recorder must be seen announcing
 * SR_READY to the source before the algorithm and the oracle join. expectRecording checks each
 * recorded line against a pattern, checks that the timestamps run forward within the test, and
 * checks that the file reads back as the same number of records.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "recorder/tests/ChildProcess.h"
#include "recorder/tests/DrivenPeer.h"
#include "recorder/tests/RawConnection.h"
#include "recorder/tests/RecorderProcess.h"
#include "recorder/tests/RecordingFile.h"
#include <zel/MessageDriver.h>
#include <zel/RunHome.h>
#include <zel/ZelConfig.h>
#include <zel/ZelData.h>

using namespace std::chrono_literals;
using ZelTest::ChildProcess;
using ZelTest::RawConnection;
using Peer = ZelTest::DrivenPeer;
using Recorder = ZelTest::RecorderProcess;
using Zel::RunHome;

namespace {

// Each line must match its pattern, whose first group is the timestamp: the
// recorder's receive time, within the test's run and never going back.
void expectRecording(const std::string& file, const std::vector<std::string>& patterns, std::int64_t startedAt) {
    const std::vector<std::string> lines = ZelTest::RecordingFile(file).lines();
    ASSERT_EQ(lines.size(), patterns.size());
    // The first stamp may not precede the test's start, and each later stamp may not precede the
    // one before it; equal stamps pass.
    std::int64_t previous = startedAt;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(lines[i], match, std::regex(patterns[i])))
            << "line " << i + 1 << ": " << lines[i] << "\npattern: " << patterns[i];
        const std::int64_t stamp = std::stoll(match[1]);
        EXPECT_GE(stamp, previous) << "line " << i + 1;
        EXPECT_LE(stamp, Zel::ZelData::currentTime()) << "line " << i + 1;
        previous = stamp;
    }
    // Reading back with MessageDriver must yield one record per line, so a line that matches its
    // pattern yet does not parse fails the test.
    Zel::MessageDriver reader;
    EXPECT_TRUE(reader.parseFile(file));
    std::size_t records = 0;
    while (std::unique_ptr<Zel::ZelData> record{reader.getNextMessage()}) {
        ++records;
    }
    EXPECT_EQ(records, patterns.size());
}

} // namespace

TEST(ScenarioRecorder, RecordsAndRoutesAWholeRun) {
    RunHome home(true);
    const std::string file = home.path() + "/run.log";
    const std::int64_t startedAt = Zel::ZelData::currentTime();
    Peer loader("SL");
    Peer source("SDS");
    Recorder recorder("myDA", "2.1", file);
    source.expect(R"(RECV scenarioStatus @\d+ SR_READY;)");
    Peer algorithm("DA");
    Peer oracle("OR");
    loader.writeLine("connect");
    loader.expect("CONNECTED");

    algorithm.send("scenarioStatus @1 DA_READY;");
    // A forwarded record carries the sender's role in angle brackets and a timestamp the test does
    // not fix, hence \d+ rather than @1.
    source.expect(R"(RECV scenarioStatus @\d+ <DA> DA_READY;)");
    oracle.send("recoveryInfo @2 faults = { A = M }, commands = { R1 = false },  cost = 2.5, notes = 'r';");
    algorithm.expect(
        R"(RECV recoveryInfo @\d+ <OR> faults = \{ A = M \}, commands = \{ R1 = false \},  cost = 2.5, notes = 'r';)");
    loader.send("profilingInfo @3 cpuTime = 12, maxMem = 4096;");
    oracle.expect(R"(RECV profilingInfo @\d+ <SL> cpuTime = 12, maxMem = 4096;)");
    algorithm.send("command @4 { R2 = true };");
    // The algorithm's command reaches the data source with its own timestamp @4 and no role tag.
    source.expect(R"(RECV command @4 \{ R2 = true \};)");
    // Waiting until four lines are recorded fixes their order in the file before the data source
    // starts sending.
    ASSERT_EQ(ZelTest::RecordingFile(file).awaitLines(4), 4u);

    source.send("sensors @5 { a = 1, b = 2.5 };");
    source.send("scenarioInfo @6 scenarioName = 's1', system = 'Brisa', systemVersion = '1', "
                "daName = 'x', daVersion = 'y', frameworkVersion = 'z', scenarioLength = 60, notes = '';");
    source.send("command @7 { R3 = true };");
    algorithm.expect(R"(RECV sensors @5 \{ a = 1, b = 2.5 \};)");
    // expect skips only SENT lines, so a command right after the sensors shows the algorithm got
    // no scenario description between them.
    algorithm.expect(R"(RECV command @7 \{ R3 = true \};)");
    // Neither the sensors, the description nor the algorithm's command went
    // to the oracle: the data source's command is the next thing it gets.
    oracle.expect(R"(RECV command @\d+ <SDS> \{ R3 = true \};)");
    oracle.send("command @8 { R4 = true };");
    // Eight lines: the four above, the data source's three and the oracle's command.
    ASSERT_EQ(ZelTest::RecordingFile(file).awaitLines(8), 8u);

    algorithm.send("scenarioStatus @9 DA_TERMINATED;");
    source.expect(R"(RECV scenarioStatus @\d+ <DA> DA_TERMINATED;)");
    EXPECT_EQ(recorder.waitExit(), 0);
    // After the recorder has exited, the oracle must print no further RECV line and must exit 0
    // once its input closes.
    oracle.expectNothingMore();

    // The recorded scenarioInfo carries daName and daVersion from the command line, and
    // frameworkVersion ZEL10, in place of what the source sent.
    expectRecording(
        file,
        {R"(scenarioStatus @(\d+) <DA> DA_READY;)",
         R"(recoveryInfo @(\d+) <OR> faults = \{ A = M \}, commands = \{ R1 = false \},  cost = 2.5, notes = 'r';)",
         R"(profilingInfo @(\d+) <SL> cpuTime = 12, maxMem = 4096;)", R"(command @(\d+) <DA> \{ R2 = true \};)",
         R"(sensors @(\d+) <SDS> \{ a = 1, b = 2.5 \};)",
         R"(scenarioInfo @(\d+) <SDS> scenarioName = 's1', system = 'Brisa', systemVersion = '1', daName = 'myDA', daVersion = '2.1', frameworkVersion = 'ZEL10', scenarioLength = 60, notes = '';)",
         R"(command @(\d+) <SDS> \{ R3 = true \};)", R"(command @(\d+) <OR> \{ R4 = true \};)",
         R"(scenarioStatus @(\d+) <DA> DA_TERMINATED;)"},
        startedAt);
}

// An error record ends the run; it is recorded and forwarded to the oracle
// first. A malformed line reaches the recorder as such a record.
TEST(ScenarioRecorder, ErrorRecordEndsTheRun) {
    struct Case {
        std::string sent;
        std::string recorded;
    };
    // The second case has no timestamp after sensors; the recorder records the parser's message as
    // an error record with no role tag.
    const std::vector<Case> cases = {
        {"error @5 'gave up';\n", R"(error @(\d+) <DA> 'gave up';)"},
        {"sensors 1 { };\n",
         R"(error @(\d+) 'string stream:1\.9: syntax error, unexpected integer, expecting timestamp\. Attempting to parse: sensors 1 \{ \};';)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sent);
        RunHome home(true);
        const std::string file = home.path() + "/run.log";
        const std::int64_t startedAt = Zel::ZelData::currentTime();
        Peer loader("SL");
        Peer source("SDS");
        Recorder recorder("myDA", "1", file);
        source.expect(R"(RECV scenarioStatus @\d+ SR_READY;)");
        // A raw socket is used because a driven peer would not send a malformed line.
        RawConnection algorithm(home.port(Zel::ZelConfig::SR_DA_PORT));
        ASSERT_TRUE(algorithm.connected());
        Peer oracle("OR");
        oracle.send("scenarioStatus @1 DA_READY;");
        source.expect(R"(RECV scenarioStatus @\d+ <OR> DA_READY;)");

        ASSERT_TRUE(algorithm.write(c.sent));
        std::string forwarded = c.recorded;
        // The oracle's line needs no capture group: the first (\d+), five characters long, becomes
        // \d+, so error @(\d+) <DA> 'gave up'; turns into error @\d+ <DA> 'gave up';.
        forwarded.replace(forwarded.find(R"((\d+))"), 5, R"(\d+)");
        oracle.expect("RECV " + forwarded);
        // The recorder ends with status 0 on the error record alone, without any DA_TERMINATED.
        EXPECT_EQ(recorder.waitExit(), 0);
        expectRecording(file, {R"(scenarioStatus @(\d+) <OR> DA_READY;)", c.recorded}, startedAt);
    }
}

// The first piece ends right after a ';' inside a string: the record must
// still be parsed once, whole. Without an oracle there is no oracle port to
// connect to, and a quoted file name names the file without its quotes.
TEST(ScenarioRecorder, SemicolonInStringSurvivesASplitSend) {
    RunHome home(false);
    const std::string file = home.path() + "/run1.log";
    const std::int64_t startedAt = Zel::ZelData::currentTime();
    Peer loader("SL");
    Peer source("SDS");
    // The quotes around the file name are stripped, so the recording is written to file itself.
    Recorder recorder("myDA", "1", "'" + file + "'");
    source.expect(R"(RECV scenarioStatus @\d+ SR_READY;)");
    // With RunHome(false), no oracle port accepts connections; the temporary connection closes at
    // the end of the statement.
    EXPECT_FALSE(RawConnection(home.port(Zel::ZelConfig::SR_OR_PORT)).connected());
    RawConnection algorithm(home.port(Zel::ZelConfig::SR_DA_PORT));
    ASSERT_TRUE(algorithm.connected());

    ASSERT_TRUE(algorithm.write("command @5 X = 'a;"));
    // Long enough for the recorder to read the first piece on its own.
    std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(algorithm.write("b';\nscenarioStatus @6 DA_TERMINATED;\n"));
    source.expect(R"(RECV scenarioStatus @\d+ <DA> DA_TERMINATED;)");
    EXPECT_EQ(recorder.waitExit(), 0);
    // The recorder writes the command's assignment inside braces even though it was sent without
    // them.
    expectRecording(file, {R"(command @(\d+) <DA> \{ X = 'a;b' \};)", R"(scenarioStatus @(\d+) <DA> DA_TERMINATED;)"},
                    startedAt);
}

// Quotes in the algorithm's name and version from the command line are
// escaped in the recording, so that it reads back.
TEST(ScenarioRecorder, QuotesInTheAlgorithmsNameAndVersionReadBack) {
    RunHome home(false);
    const std::string file = home.path() + "/run.log";
    const std::int64_t startedAt = Zel::ZelData::currentTime();
    Peer loader("SL");
    Peer source("SDS");
    // Both values hold quotes; the recording must escape each one as \' in daName and daVersion
    // for the file to read back.
    Recorder recorder("'MyDA'", "O'Brien", file);
    source.expect(R"(RECV scenarioStatus @\d+ SR_READY;)");
    Peer algorithm("DA");
    source.send("scenarioInfo @6 scenarioName = 's1', system = 'Brisa', systemVersion = '1', "
                "daName = 'x', daVersion = 'y', frameworkVersion = 'z', scenarioLength = 60, notes = '';");
    // The description must be recorded before the run ends; otherwise the recording would hold
    // only the termination.
    ASSERT_EQ(ZelTest::RecordingFile(file).awaitLines(1), 1u);
    algorithm.send("scenarioStatus @9 DA_TERMINATED;");
    EXPECT_EQ(recorder.waitExit(), 0);
    expectRecording(file,
                    {R"(scenarioInfo @(\d+) <SDS> scenarioName = 's1', system = 'Brisa', systemVersion = '1', )"
                     R"(daName = '\\'MyDA\\'', daVersion = 'O\\'Brien', frameworkVersion = 'ZEL10', )"
                     R"(scenarioLength = 60, notes = '';)",
                     R"(scenarioStatus @(\d+) <DA> DA_TERMINATED;)"},
                    startedAt);
}

TEST(ScenarioRecorder, RefusesToRunWithoutItsPeersOrArguments) {
    RunHome home(true);
    // With no recorder-side peers listening for it, the connector cannot be made, and the recorder
    // exits 1 with its message.
    Recorder unconnected("myDA", "1", home.path() + "/run.log");
    EXPECT_EQ(unconnected.waitExit(), 1);
    EXPECT_EQ(unconnected.errorText(), "ScenarioRecorder unable to connect. Make sure ScenarioLoader is running.\n");

    // Two arguments instead of three: the usage message begins with argv[0] as passed, here the
    // full path.
    ChildProcess usage({ZEL_RECORDER_PATH, "myDA", "1"});
    EXPECT_EQ(usage.waitExit(), 1);
    EXPECT_EQ(usage.errorText(), std::string(ZEL_RECORDER_PATH) +
                                     ": DAName, version, and name of output file must be passed in command line. \n");
}

/*
 * Tests reading text scenarios into a Scenario. A VASReader reads lines of the form "TIME KEYWORD
 * arguments" from a stream, and each getTelemetry(time) call stores lines up to and including the
 * first one past that time. The call returns how far that line lies beyond the requested time, or
 * 0 when input runs out first. The fixture's model and harness make P.h a state variable, P.u an
 * input, P.y an output and P.go a command, while P.z is a plain variable. The Scenario tests cover
 * time lookup within tolerance, replacement of values and the dump format, and the last tests open
 * scenario files by their extension.
 */
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <utility>

#include "loading/Scenario.h"
#include "loading/VASReader.h"
#include "model/NameService.h"
#include "testing/LoadingFixture.h"
#include "values/RealValue.h"
#include "values/Value.h"

namespace {

using VexoScenarioManager::Scenario;

class ScenarioTest : public LoadingFixture {
protected:
    // Both loads must succeed before any case runs; an ASSERT failing inside SetUp stops the test.
    void SetUp() override {
        LoadingFixture::SetUp();
        ASSERT_EQ(loadModel("Component P\nLocation P.on P\nVariable P.h Real true NONE\n"
                            "Variable P.u Real false NONE\nVariable P.y Real false NONE\n"
                            "Variable P.z Real false NONE\nCommand P.go\n"),
                  "");
        ASSERT_EQ(loadHarness("Component P on\nStateVariable P.h 0\nInputVariable P.u\nOutputVariable P.y\n"), "");
    }

    // Reads the text with one getTelemetry call; returns the overshoot or the message.
    std::string read(const std::string& text, double time) {
        // Each call builds a new stream and reader over the shared m_scenario. The returned double
        // goes through an ostringstream, so 0 prints as "0" and 2 as "2".
        std::istringstream input(text);
        VexoReaders_Impl::VASReader reader(input, m_scenario);
        try {
            std::ostringstream result;
            result << reader.getTelemetry(time);
            return result.str();
        } catch (const std::runtime_error& e) {
            return e.what();
        }
    }

    Scenario m_scenario;
};

struct Case {
    const char* text;
    const char* expected;
};

TEST_F(ScenarioTest, LineTokensAndTheirMessages) {
    // Trailing tokens are ignored after STEP and COMMAND but rejected after OBSERVE. A time must
    // be a plain decimal number: "1.5s", "nan" and hex fail to parse, while "-1" parses but is
    // refused as negative. Keywords are case-sensitive. Lines holding only a "//" comment or only
    // whitespace are skipped. Messages are compared exactly as written.
    const Case cases[] = {
        {"1 STEP extra\n", "0"},
        {"1 COMMAND P.go extra\n", "0"},
        {"1 OBSERVE P.y 2 extra\n", "In Scenario file Excess tokens"},
        {"1.5s STEP\n", "In Scenario file time '1.5s' could not be parsed as a number"},
        {"-1 STEP\n", "In Scenario file time '-1' is negative"},
        {"nan STEP\n", "In Scenario file time 'nan' could not be parsed as a number"},
        {"0x10 STEP\n", "In Scenario file time '0x10' could not be parsed as a number"},
        {"1 OBSERVE P.y nan\n", "Invalid Real Value String: 'nan'"},
        {"2.5 OBSERVE P.q 1\n", "In Scenario File - At time: 2.50000000000000000000 , Unknown variable: P.q"},
        {"3 OBSERVE P.y\n", "In Scenario File - At time: 3, No value specified for observation Variable: P.y"},
        {"3 OBSERVE P.z 1\n",
         "In Scenario File - At time: 3, reported variable: P.z is neither an input nor an output Variable."},
        {"3 COMMAND P.stop\n", "In Scenario File - At time: 3 , Unknown Command: P.stop"},
        {"3 RESET P.u 1\n", "In Scenario File - At time: 3 , Unknown State Variable: P.u"},
        {"3 RESET P.h\n", "In Scenario File - At time: 3, No value specified for Resetting State Variable: P.h"},
        {"3 observe P.y 1\n", "Unhandled element type: 'observe'"},
        {"  // a comment\n\n   \n1 STEP\n", "0"},
    };
    for (const auto& c : cases) {
        // Reset between cases, so that times stored by an earlier case cannot trigger the order
        // check.
        m_scenario.reset();
        EXPECT_EQ(read(c.text, 1.0), c.expected) << c.text;
    }
    m_scenario.reset();
    // Here the order fault falls within a single read: 1.5 arrives after 2.
    EXPECT_EQ(read("1 STEP\n2 STEP\n1.5 STEP\n", 5.0),
              "Data in the scenario is not in chronological order. Data for time: 1.5 appears after data for: 2");
    // The line at 3 lies 3 - 1 = 2 beyond the requested time, so 2 is returned.
    EXPECT_EQ(read("3 STEP\n", 1.0), "2");
}

TEST_F(ScenarioTest, ReaderStopsAfterTheFirstLineBeyondTheTime) {
    std::istringstream input("4 OBSERVE P.y 1\n5 OBSERVE P.u 2\n6 COMMAND P.go\n");
    VexoReaders_Impl::VASReader reader(input, m_scenario);
    EXPECT_DOUBLE_EQ(reader.getTelemetry(5.0), 1.0);
    EXPECT_NE(m_scenario.getTelemetry(4.0), nullptr);
    EXPECT_EQ(m_scenario.getTelemetry(5.0)->getInputValues().size(), 1u);
    EXPECT_EQ(m_scenario.getTelemetry(6.0)->getCommands().size(), 1u);
    // More telemetry is reported until a read reaches the end of input. The next call reads
    // nothing and returns 0.
    EXPECT_TRUE(reader.hasMoreTelemetry());
    EXPECT_DOUBLE_EQ(reader.getTelemetry(10.0), 0.0);
    EXPECT_FALSE(reader.hasMoreTelemetry());
}

// The line at 2 was read ahead by the first call; 0.5 after it would land behind a time already
// stepped through.
TEST_F(ScenarioTest, OrderIsCheckedAcrossReads) {
    std::istringstream input("0 STEP\n2 STEP\n0.5 STEP\n");
    VexoReaders_Impl::VASReader reader(input, m_scenario);
    // The call stores 0, then reads ahead to 2 and returns 2 - 1 = 1. The later 0.5 is therefore
    // checked against 2, not against 1.
    EXPECT_DOUBLE_EQ(reader.getTelemetry(1.0), 1.0);
    try {
        reader.getTelemetry(2.0);
        FAIL() << "0.5 after 2 was accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(
            e.what(),
            "Data in the scenario is not in chronological order. Data for time: 0.5 appears after data for: 2");
    }
}

// Failbit is set before the reader exists, so nothing is read, 0 is returned and no time-1 entry
// is made.
TEST_F(ScenarioTest, FailedStreamEndsReading) {
    std::istringstream input("1 STEP\n");
    input.setstate(std::ios::failbit);
    VexoReaders_Impl::VASReader reader(input, m_scenario);
    EXPECT_DOUBLE_EQ(reader.getTelemetry(5.0), 0.0);
    EXPECT_FALSE(reader.hasMoreTelemetry());
    EXPECT_EQ(m_scenario.getTelemetry(1.0), nullptr);
}

// Hands out its text, then fails as a disk error or an exhausted memory would.
class FailingBuffer : public std::streambuf {
public:
    explicit FailingBuffer(std::string text) : m_text(std::move(text)) {}

protected:
    int_type underflow() override {
        if (m_given) {
            throw std::runtime_error("device error");
        }
        m_given = true;
        setg(&m_text[0], &m_text[0], &m_text[0] + m_text.size());
        return traits_type::to_int_type(m_text[0]);
    }

private:
    std::string m_text;
    bool m_given = false;
};

TEST_F(ScenarioTest, ReadFailureIsReportedNotTakenAsTheEnd) {
    // The last line has no newline, so reading it runs into the buffer's second underflow. The
    // reader must report this rather than treat it as the end of the scenario.
    FailingBuffer buffer("1 STEP\n2 OBSERVE P.y 1");
    std::istream input(&buffer);
    VexoReaders_Impl::VASReader reader(input, m_scenario);
    try {
        reader.getTelemetry(5.0);
        ADD_FAILURE() << "a failed read must not end the scenario quietly";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "In Scenario file read failure");
    }
}

TEST_F(ScenarioTest, NthCommandTimeCountsBackFromTheNewest) {
    std::istringstream input("1 COMMAND P.go\n2 OBSERVE P.y 1\n3 COMMAND P.go\n4 OBSERVE P.y 1\n");
    VexoReaders_Impl::VASReader reader(input, m_scenario);
    // With commands at 1 and 3 and observations at 2 and 4, every line is stored, because 10 lies
    // beyond them all.
    reader.getTelemetry(10.0);
    EXPECT_DOUBLE_EQ(m_scenario.getNthCommandTime(0, 4.0), 4.0);
    EXPECT_DOUBLE_EQ(m_scenario.getNthCommandTime(1, 4.0), 2.0);
    // Counting back past the entries that exist gives 0, as with n = 2 here and n = 9 below.
    EXPECT_DOUBLE_EQ(m_scenario.getNthCommandTime(2, 4.0), 0.0);
    EXPECT_DOUBLE_EQ(m_scenario.getNthCommandTime(0, 3.0), 3.0);
    EXPECT_DOUBLE_EQ(m_scenario.getNthCommandTime(9, 4.0), 0.0);
}

TEST_F(ScenarioTest, TimesMatchWithinTolerance) {
    Scenario scenario;
    // A new Scenario already holds an entry at time 0, so it is not empty and its size reaches 2
    // after one assureTime.
    EXPECT_FALSE(scenario.empty());
    scenario.assureTime(1.0);
    // 1.0 + 5e-9 falls within the matching tolerance of 1.0, so no third entry is made and the
    // same entry is returned.
    EXPECT_EQ(&scenario.assureTime(1.0 + 5e-9), scenario.getTelemetry(1.0));
    EXPECT_EQ(scenario.size(), 2u);
    EXPECT_DOUBLE_EQ(scenario.successorTime(0.0), 1.0);
    // The last time has no successor and gives the NONEXISTENT_TIME marker.
    EXPECT_DOUBLE_EQ(scenario.successorTime(1.0), Scenario::NONEXISTENT_TIME);
    scenario.assureTime(2.0);
    // Truncating at 1.0 drops the entry at 0.
    scenario.truncate(1.0);
    EXPECT_EQ(scenario.getTelemetry(0.0), nullptr);
    // The range from begin(1.0) to end(2.0) counts both 1.0 and 2.0, so end includes its own time.
    EXPECT_EQ(std::distance(scenario.begin(1.0), scenario.end(2.0)), 2);
    scenario.reset();
    // After reset even the time-0 entry is gone, which a fresh Scenario still has.
    EXPECT_TRUE(scenario.empty());
}

TEST_F(ScenarioTest, LaterValueReplacesEarlierOne) {
    const auto& y = *VexoSystemModel::NameService::getInstance().findVariable("P.y", true, nullptr);
    // The values are heap-allocated and handed to the scenario.
    m_scenario.reportOutputVariableValue(1.0, y, new VexoValue::RealValue(1.0, nullptr, true));
    const auto* second = new VexoValue::RealValue(2.0, nullptr, true);
    m_scenario.reportOutputVariableValue(1.0, y, second);
    // The stored pointer is the second object itself, so the later report at the same time
    // replaced the earlier one.
    EXPECT_EQ(m_scenario.getTelemetry(1.0)->getOutputValues().at(&y).get(), second);
}

TEST_F(ScenarioTest, DumpListsInputsOutputsAndCommands) {
    read("1 OBSERVE P.u 2\n1 OBSERVE P.y 3\n1 COMMAND P.go\n", 5.0);
    std::ostringstream dump;
    dump << m_scenario;
    // Each section lists every time, including the initial entry at 0 that has no values, and
    // inputs, outputs and commands are kept apart.
    EXPECT_EQ(dump.str(),
              "$$$ Input Variables and Values $$$\nTime | Variable = Value\nAt time 0...\nAt time 1...\nP.u = 2\n\n"
              "$$$ Output Variables and Values $$$\nTime | Variable = Value\nAt time 0...\nAt time 1...\nP.y = 3\n\n"
              "$$$ Command Values $$$\nTime | Command = Value\nAt time 0 : \nAt time 1 : P.go\n, \n");
}

TEST_F(ScenarioTest, ReaderFrontDoorOpensScenarioFiles) {
    // Failures return null and leave a message in getErrorMessage. A returned reader is owned by
    // the caller, here through unique_ptr.
    VexoReaders::Reader reader;
    EXPECT_EQ(reader.createScenarioReader("run.vxs", m_scenario), nullptr);
    EXPECT_EQ(reader.getErrorMessage(), "XML scenario file format is not implemented");
    EXPECT_EQ(reader.createScenarioReader("run.txt", m_scenario), nullptr);
    EXPECT_EQ(reader.getErrorMessage(), "Unrecognized scenario file extension: '.txt'");
    EXPECT_EQ(reader.createScenarioReader("/nonexistent/run.vas", m_scenario), nullptr);
    EXPECT_EQ(reader.getErrorMessage(), "Unable to open '/nonexistent/run.vas' for reading");
    std::unique_ptr<VexoReaders::ScenarioReader> scenarioReader(
        reader.createScenarioReader(writeFile("2 OBSERVE P.y 1\n", ".vas"), m_scenario));
    ASSERT_NE(scenarioReader, nullptr);
    // The line at 2 is read past the requested 1, so 1 is returned.
    EXPECT_DOUBLE_EQ(scenarioReader->getTelemetry(1.0), 1.0);
    scenarioReader.reset(reader.createScenarioReader(writeFile("", ".vas"), m_scenario));
    // An empty .vas file is still a valid scenario and gets a reader.
    EXPECT_NE(scenarioReader, nullptr);
}

// A directory opens as a stream but yields nothing: it must not pass for an empty scenario.
TEST_F(ScenarioTest, DirectoryIsRefusedAsUnreadable) {
    char pattern[] = "/tmp/scenarioXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    // The directory is renamed to end in .vas so that the extension check passes and the open
    // check is what rejects it.
    const std::string directory = std::string(pattern) + ".vas";
    ASSERT_EQ(std::rename(pattern, directory.c_str()), 0);
    VexoReaders::Reader reader;
    EXPECT_EQ(reader.createScenarioReader(directory, m_scenario), nullptr);
    EXPECT_EQ(reader.getErrorMessage(), "Unable to open '" + directory + "' for reading");
    rmdir(directory.c_str());
}

} // namespace

/*
 * Tests the record reader: that every kind of record written as a line reads back to the same
 * line, and how syntax errors are reported with the input's name and line.column positions.
 * Further tests cover how odd text is normalised into records, and how the reader behaves on long
 * input, failing input, hooks and tracing. Helpers write records back through operator<<, so each
 * expected line ends with the newline that put writes. read turns a thrown ZelException into a
 * one-element result, so that records and errors compare alike.
 */
#include <zel/BoolValue.h>
#include <zel/CommandData.h>
#include <zel/DiagnosisData.h>
#include <zel/ErrorData.h>
#include <zel/FaultInjectData.h>
#include <zel/IntegerValue.h>
#include <zel/MessageDriver.h>
#include <zel/MessageScanner.h>
#include <zel/ProfilingData.h>
#include <zel/RealValue.h>
#include <zel/RecoveryData.h>
#include <zel/ScenarioData.h>
#include <zel/ScenarioStatusData.h>
#include <zel/SensorData.h>
#include <zel/StringValue.h>
#include <zel/ZelException.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <vector>

using namespace Zel;

namespace {

// Goes through operator<< and so through the record's put, which ends the line; every line here
// ends in '\n'.
std::string lineOf(const ZelData* record) {
    std::ostringstream out;
    out << record;
    return out.str();
}

template <class T>
std::unique_ptr<ZelData> sourced(T* record, const char* source) {
    record->source = source;
    return std::unique_ptr<ZelData>(record);
}

// Every record the reader queued, in order, written back as lines.
std::vector<std::string> drain(MessageDriver& driver) {
    // Records leave the driver's queue as they are written, so a drained driver has none left.
    std::vector<std::string> lines;
    while (driver.hasMessages()) {
        std::unique_ptr<ZelData> record(driver.getNextMessage());
        lines.push_back(lineOf(record.get()));
    }
    return lines;
}

// "no error" marks text that parsed without a throw, whatever parseString returned.
std::string errorOf(const std::string& text) {
    MessageDriver driver;
    try {
        driver.parseString(text, "string stream");
    } catch (const ZelException& e) {
        return e.what();
    }
    return "no error";
}

std::vector<std::string> read(const std::string& text) {
    MessageDriver driver;
    try {
        // A thrown error comes back as the only element, so a test compares records and error
        // messages the same way; records queued before the error are lost with the driver.
        EXPECT_TRUE(driver.parseString(text, "string stream"));
    } catch (const ZelException& e) {
        return {e.what()};
    }
    return drain(driver);
}

std::vector<std::unique_ptr<ZelData>> everyKindOfRecord() {
    // Values are chosen at the edges: duplicate and differently typed commands, a quoted semicolon
    // and an escaped quote, an empty and a two-line string, tiny and huge reals, the largest
    // unsigned and signed 64-bit values, a negative weight and an odd source name; -2147483647 - 1
    // keeps the smallest int an int, which the literal -2147483648 would not.
    IntegerValue nine(9), ten(10);
    StringValue quoted("a;b \\' c");
    RealValue whole(-3.0);
    CommandSet commands{Command("X", &nine), Command("X", &ten), Command("Y.z-1", &quoted), Command("W", &whole)};
    FaultSet faults{Fault("A", "M", ValueMap{{"p", new RealValue(1e-07)}, {"q", new BoolValue(false)}}),
                    Fault("B", "N")};
    CandidateSet candidates{Candidate(faults, 0.25), Candidate(faults, -1.0), Candidate(FaultSet(), 2.0),
                            Candidate(FaultSet{Fault("C", "O")}, 1e-9)};
    std::vector<std::unique_ptr<ZelData>> records;
    records.push_back(std::make_unique<SensorData>(1, ValueMap{{"i", new IntegerValue(-2147483647 - 1)},
                                                               {"r", new RealValue(123456789.0)},
                                                               {"s", new StringValue("")},
                                                               {"b", new BoolValue(true)},
                                                               {"n", new StringValue("two\nlines")}}));
    // Records alternate between no source and a source, so both forms of the line head are read
    // back.
    records.push_back(sourced(new SensorData(2, ValueMap()), "SDS"));
    records.push_back(std::make_unique<CommandData>(3, commands));
    records.push_back(sourced(new CommandData(4, CommandSet()), "DA"));
    records.push_back(std::make_unique<DiagnosisData>(5, true, false, candidates, "it\\'s a note"));
    records.push_back(sourced(new DiagnosisData(6, false, true, CandidateSet(), ""), "DA"));
    records.push_back(std::make_unique<RecoveryData>(7, faults, commands, 1e300, "n"));
    records.push_back(sourced(new RecoveryData(8, FaultSet(), CommandSet(), 3.0, ""), "OR"));
    records.push_back(std::make_unique<ProfilingData>(9, 4294967296ull, 18446744073709551615ull));
    records.push_back(sourced(new ProfilingData(10, 0, 2147483648ull), "DA"));
    records.push_back(std::make_unique<ErrorData>(11, "can't parse 'x'"));
    records.push_back(sourced(new ErrorData(12, ""), "SL"));
    records.push_back(std::make_unique<FaultInjectData>(13, *faults.begin(), true));
    records.push_back(sourced(new FaultInjectData(14, Fault("B", "N"), false), "SDS"));
    records.push_back(std::make_unique<ScenarioData>(15, "s", "Brisa", "1.0", "da", "2", "ZEL10", -1, "x"));
    records.push_back(sourced(new ScenarioData(16, "", "", "", "", "", "", 9223372036854775807, ""), "SL"));
    records.push_back(std::make_unique<ScenarioStatusData>(17, "SCENARIO_STARTED"));
    records.push_back(sourced(new ScenarioStatusData(18, "DA_TERMINATED"), "a.b-c_1"));
    return records;
}

} // namespace

TEST(MessageReader, EveryRecordReadsBackToTheSameLine) {
    // Each line is parsed on its own and must come back unchanged, so any loss in parsing or in
    // writing shows as a mismatch.
    for (const auto& record : everyKindOfRecord()) {
        std::string line = lineOf(record.get());
        EXPECT_EQ(read(line), std::vector<std::string>{line});
    }
}

TEST(MessageReader, ReadsManyRecordsInOrderAcrossCalls) {
    std::string text;
    std::vector<std::string> lines;
    for (const auto& record : everyKindOfRecord()) {
        lines.push_back(lineOf(record.get()));
        text += lines.back();
    }
    MessageDriver driver;
    // A second parse on the same driver appends to its queue, so the first record appears again at
    // the end.
    driver.parseString(text, "a");
    driver.parseString(lines.front(), "b");
    lines.push_back(lines.front());
    EXPECT_EQ(drain(driver), lines);
    // An empty queue gives nullptr rather than throwing.
    EXPECT_EQ(driver.getNextMessage(), nullptr);
}

TEST(MessageReader, SyntaxErrorsNameTokenAndLocation) {
    // Positions are line.column counted from 1, with a -end column when the token spans several:
    // in the first case the 20-character text ends at column 20, so end of file is at 1.21; in "a
    // = 5." the 5 at column 18 reads as an integer and the '.' at 19 is undefined.
    const char* cases[][2] = {
        {"sensors @1 { a = 1 }", "string stream:1.21: syntax error, unexpected end of file, expecting ';'"},
        {"scenarioStatus @5 'DA_READY';",
         "string stream:1.19-28: syntax error, unexpected string, expecting name or '<'"},
        {"sensors @1 { a = 1, };", "string stream:1.21: syntax error, unexpected '}', expecting name"},
        {"sensors 1 { };", "string stream:1.9: syntax error, unexpected integer, expecting timestamp"},
        {"sensors @1 # ;", "string stream:1.12: syntax error, unexpected $undefined, expecting '<' or '{'"},
        {"command @1 X = @5;",
         "string stream:1.16-17: syntax error, unexpected timestamp, expecting integer or double or string or Boolean"},
        {"foo;", "string stream:1.1-3: syntax error, unexpected name"},
        {"", "string stream:1.1: syntax error, unexpected end of file"},
        {" \t\r\n ", "string stream:2.2: syntax error, unexpected end of file"},
        {"sensors @1 { a = 5. };", "string stream:1.19: syntax error, unexpected $undefined, expecting ',' or '}'"},
        {"sensors @1 { a = -.5 };",
         "string stream:1.18: syntax error, unexpected $undefined, expecting integer or double or string or Boolean"},
        {"sensors @1 { _x = 1 };", "string stream:1.14: syntax error, unexpected $undefined, expecting ',' or '}'"},
        {"error @1 'a\nb\ncd' x;", "string stream:3.5: syntax error, unexpected name, expecting ';'"},
        {"error @1 'a\\' x 'b';", "string stream:1.18: syntax error, unexpected name, expecting ';'"},
        {"command @1 { X = 1 } ;\ncommand @2 { X = 1 }\n[",
         "string stream:3.1: syntax error, unexpected '[', expecting ';'"},
        {"command @1 <DA { X = 1 };", "string stream:1.16: syntax error, unexpected '{', expecting '>'"},
        {"diagnosis @1 detection = true, isolation = true, candidates = { }, weight = { 1 }, notes = '';",
         "string stream:1.68-73: syntax error, unexpected weight, expecting weights or notes"},
        {"recoveryInfo @1 faults = { A = M [ p = 1 ] [ }, commands = { }, cost = 1, notes = '';",
         "string stream:1.44: syntax error, unexpected '[', expecting ',' or '}'"},
        {"diagnosis @1 detection = true, isolation = false, candidates = { A = M }, notes = '';",
         "string stream:1.66: syntax error, unexpected name, expecting ',' or '}'"},
        {"diagnosis @1 detection = true, isolation = false, candidates = { { A = M } [wait = 1] }, notes = '';",
         "string stream:1.77-80: syntax error, unexpected name, expecting weight"},
        {"diagnosis @1 detection = true, isolation = false, candidates = { }, weights = { 1, }, notes = '';",
         "string stream:1.84: syntax error, unexpected '}', expecting integer or double"},
        {"diagnosis @1 detection = true isolation = false;",
         "string stream:1.31-39: syntax error, unexpected isolation, expecting ','"},
        {"recoveryInfo @1 faults = { }, commands = { }, cost = true, notes = '';",
         "string stream:1.54-57: syntax error, unexpected Boolean, expecting integer or double"},
        {"recoveryInfo @1 commands = { };",
         "string stream:1.17-24: syntax error, unexpected commands, expecting faults or '<'"},
        {"scenarioInfo @1 scenarioName = 'a', system = 'b', systemVersion = 'c', daVersion = 'e';",
         "string stream:1.72-80: syntax error, unexpected daVersion, expecting daName"},
        {"scenarioInfo @1 <SL> scenarioName = 'a', system = 'b', systemVersion = 'c', daName = 'd', daVersion = 'e', "
         "frameworkVersion = 'f', scenarioLength = 1.5, notes = '';",
         "string stream:1.149-151: syntax error, unexpected double, expecting integer"},
        {"faultInjection @1 isInjection = true, fault = { A = M, B = N };",
         "string stream:1.54: syntax error, unexpected ',', expecting '}'"},
        {"faultInjection @1 isInjection = true, fault = { A = M }, params = { p = 1 };",
         "string stream:1.58-63: syntax error, unexpected name, expecting parameters"},
        {"scenarioStatus @5 'a\nbc';",
         "string stream:1.19-2.3: syntax error, unexpected string, expecting name or '<'"},
        {"scenarioStatus @5 'a\n';", "string stream:1.19-2.1: syntax error, unexpected string, expecting name or '<'"},
    };
    for (auto& c : cases) {
        EXPECT_EQ(errorOf(c[0]), c[1]) << c[0];
    }
}

// Sensor lines that follow a record are read by a shortcut; each must read,
// or fail at the same place with the same words, as when it comes first.
TEST(MessageReader, SensorLinesAfterARecordReadAsWhenFirst) {
    const char* lines[] = {
        "sensors @1 { a = 1, b = -2.5e3, c = true, d = false, e = +7, f = 1E+2 };",
        "sensors @1 <SDS> {x=.5,y=2147483648,z=-99999999999999999999};",
        "sensors @1 {};",
        "sensors @1 { a = 1, a = 2 };",
        "sensors @1 { A1-b.c_d = 0, trueish = 1, Weight = 2 } ;",
        "sensors @1 { a = 'x' };",
        "sensors @1 { a = 1\n };",
        "sensors @1 {a=1};sensors @2 {b=2};",
        "sensors @1 { a = 1 }",
        "sensors @1 { a = 1, };",
        "sensors @1 { a = 5. };",
        "sensors @1 { a = 1.5.3 };",
        "sensors @1 { i = 12abc };",
        "sensors @1 { a = 1e };",
        "sensors @1 { a = + };",
        "sensors @1 { true = 1 };",
        "sensors @1 { weight = 1 };",
        "sensors @1 <cost> { };",
        "sensors @1x { };",
        "sensorsX @1 { };",
        "sensors @1 { a = 1 } x;",
        "sensors @1 { a = 1 ",
    };
    for (const char* line : lines) {
        std::vector<std::string> alone = read(std::string("\n") + line);
        std::vector<std::string> after = read(std::string("sensors @0 { };\n") + line);
        // A line that reads adds its records after the sensors @0 record, which is dropped; a line
        // that fails gives only the error in both readings, with equal sizes, so nothing is
        // dropped.
        if (after.size() == alone.size() + 1) {
            after.erase(after.begin());
        }
        EXPECT_EQ(after, alone) << line;
    }
}

// Long enough for lines to straddle the scanner's buffer refills.
TEST(MessageReader, ManySensorLinesKeepTheirOrderAndLineNumbers) {
    std::string text;
    std::vector<std::string> lines;
    // Each line carries its index as stamp and reading, so a line read out of order or twice fails
    // the comparison.
    for (int k = 0; k < 3000; ++k) {
        lines.push_back("sensors @" + std::to_string(k) + " { a = " + std::to_string(k) + ", b = 1.5 };\n");
        text += lines.back();
    }
    EXPECT_EQ(read(text), lines);
    EXPECT_EQ(errorOf(text + "sensors @1 { a = 5. };"),
              "string stream:3001.19: syntax error, unexpected $undefined, expecting ',' or '}'");
}

TEST(MessageReader, NulByteIsAnUndefinedCharacter) {
    // The length 13 keeps the NUL, which the C-string constructor would take as the end; it sits
    // at column 12.
    EXPECT_EQ(errorOf(std::string("sensors @1 \0;", 13)),
              "string stream:1.12: syntax error, unexpected $undefined, expecting '<' or '{'");
}

// Counts the scanner's reads of its input.
class CountingBuffer : public std::stringbuf {
public:
    explicit CountingBuffer(const std::string& text) : std::stringbuf(text) {}
    int reads = 0;

protected:
    // Only calls to xsgetn are counted; characters taken through other stream calls are not.
    std::streamsize xsgetn(char* s, std::streamsize n) override {
        ++reads;
        return std::stringbuf::xsgetn(s, n);
    }
};

// Every refill in the middle of a token rescans the token so far: a string of megabytes must
// take a handful of refills, not one per few kilobytes.
TEST(MessageReader, LongStringsAreReadInFewRefills) {
    // 4 << 20 is 4194304 characters; a limit of 40 reads means about 105000 characters per read on
    // average.
    const std::string text = "error @1 '" + std::string(std::size_t(4) << 20, 'x') + "';";
    CountingBuffer buffer(text);
    std::istream in(&buffer);
    MessageDriver driver;
    EXPECT_TRUE(driver.parseStream(in, "long"));
    EXPECT_EQ(drain(driver).size(), 1u);
    EXPECT_LE(buffer.reads, 40);
}

TEST(MessageReader, RecordsBeforeAnErrorStayQueued) {
    MessageDriver driver;
    // The second status has no value, so parsing throws after the first record was queued.
    EXPECT_THROW(driver.parseString("scenarioStatus @1 DA_READY; scenarioStatus @2 ;", "s"), ZelException);
    EXPECT_EQ(drain(driver), std::vector<std::string>{"scenarioStatus @1 DA_READY;\n"});
    EXPECT_EQ(errorOf("command @1 X = 1;\ncommand @2 X = 1;\nfoo"),
              "string stream:3.1-3: syntax error, unexpected name");
}

TEST(MessageReader, BuildsWhatTheTextSays) {
    // Each pair is the input and the line written back. A command's braces are optional, and a
    // repeat with the same typed value is dropped, while a repeated sensor name keeps its first
    // reading. Integer readings keep the low 32 bits, so 4294967297 gives 1 and -2147483649 gives
    // 2147483647. An unknown status reads as UNKNOWN. A weights list overrides the candidates' own
    // weights in the order they are written back, with -1 where none is left. A cost prints with
    // six significant digits.
    const char* cases[][2] = {
        {"command @1 X = true;", "command @1 { X = true };\n"},
        {"command @1 { X = true };", "command @1 { X = true };\n"},
        {"command @1 X = 'a;b';", "command @1 { X = 'a;b' };\n"},
        {"command @1 { , X = 1, X = 1.0, X = 1 };", "command @1 { X = 1, X = 1.0 };\n"},
        {"sensors @1 { a = 1, a = 2 };", "sensors @1 { a = 1 };\n"},
        {"sensors @1 { , a = 1 };", "sensors @1 { a = 1 };\n"},
        {"sensors @1 { a = 4294967297, b = -2147483649, c = +7, d = 1E3, e = .5e1 };",
         "sensors @1 { a = 1, b = 2147483647, c = 7, d = 1000.0, e = 5.0 };\n"},
        {"sensors @1 { a = 'it\\'s', b = 'x\\' };", "sensors @1 { a = 'it\\'s', b = 'x\\' };\n"},
        {"scenarioStatus @5 <a.b-c> DA_READY;", "scenarioStatus @5 <a.b-c> DA_READY;\n"},
        {"scenarioStatus @5 RUNNING;", "scenarioStatus @5 UNKNOWN;\n"},
        {"recoveryInfo @7 <DA> faults = {  }, commands = {  },  cost = 3, notes = 'n';",
         "recoveryInfo @7 <DA> faults = {  }, commands = {  },  cost = 3, notes = 'n';\n"},
        {"diagnosis @5 detection = true, isolation = false, candidates = { { A = M }, { B = N } }, "
         "weights = { 0.5 }, notes = '';",
         "diagnosis @5 detection = true, isolation = false, candidates = { { A = M } [weight = 0.5], "
         "{ B = N } [weight = -1] }, notes = '';\n"},
        {"diagnosis @5 detection = true, isolation = false, candidates = { { B = N }, { A = M } [weight = 3] }, "
         "weights = { 9, 0.5, 7 }, notes = '';",
         "diagnosis @5 detection = true, isolation = false, candidates = { { A = M } [weight = 9], "
         "{ B = N } [weight = 0.5] }, notes = '';\n"},
        {"faultInjection @1 isInjection = false, fault = { A = M [ p = 1 ] }, parameters = { q = 2, r = 3 };",
         "faultInjection @1 isInjection = false, fault = { A = M [ q = 2, r = 3 ] }; \n"},
        {"profilingInfo @1 cpuTime = -1, maxMem = 9223372036854775808;",
         "profilingInfo @1 cpuTime = 18446744073709551615, maxMem = 9223372036854775808;\n"},
        {"error @1 'it\\'s';", "error @1 'it\\'s';\n"},
        // Values narrow a long, held at its limits; reals and lengths keep the long.
        {"sensors @1 { a = 10000000000000000000, b = -10000000000000000000 };", "sensors @1 { a = -1, b = 0 };\n"},
        {"recoveryInfo @1 faults = { }, commands = { }, cost = 3000000000, notes = '';",
         "recoveryInfo @1 faults = {  }, commands = {  },  cost = 3e+09, notes = '';\n"},
        {"recoveryInfo @1 faults = { }, commands = { }, cost = 10000000000000000000, notes = '';",
         "recoveryInfo @1 faults = {  }, commands = {  },  cost = 9.22337e+18, notes = '';\n"},
        {"scenarioInfo @1 scenarioName = '', system = '', systemVersion = '', daName = '', daVersion = '', "
         "frameworkVersion = '', scenarioLength = 9223372036854775808, notes = '';",
         "scenarioInfo @1 scenarioName = '', system = '', systemVersion = '', daName = '', daVersion = '', "
         "frameworkVersion = '', scenarioLength = 9223372036854775807, notes = '';\n"},
    };
    // Out-of-range long literals are held at the long's limits first: 10^19 becomes
    // 9223372036854775807, whose low 32 bits give the reading -1, and -10^19 becomes the minimum,
    // whose low 32 bits give 0; a cost or a scenario length keeps the held long, as in
    // 9.22337e+18, and profilingInfo's -1 is written as an unsigned 64-bit value.
    for (auto& c : cases) {
        EXPECT_EQ(read(c[0]), std::vector<std::string>{c[1]}) << c[0];
    }
}

TEST(MessageReader, ReadingsAreTypedByTheirText) {
    MessageDriver driver;
    // The largest signed 64-bit stamp must read back exactly, and "12e1" must read as a real, not
    // an integer.
    driver.parseString("sensors @9223372036854775807 { r = 12e1 };", "s");
    std::unique_ptr<ZelData> record(driver.getNextMessage());
    auto* sensors = dynamic_cast<SensorData*>(record.get());
    ASSERT_NE(sensors, nullptr);
    EXPECT_EQ(sensors->timestamp, 9223372036854775807);
    // "12abc" is the integer 12 followed by the name abc: not a valid reading.
    EXPECT_EQ(errorOf("sensors @1 { i = 12abc };"),
              "string stream:1.20-22: syntax error, unexpected name, expecting ',' or '}'");
    EXPECT_NE(dynamic_cast<const RealValue*>(sensors->getSensors().at("r")), nullptr);
}

namespace {

// Filled by remember; global so that the hook function can reach it, and cleared before use since
// it lasts the whole program.
std::vector<std::string> hooked;

void remember(ZelData* record) { hooked.push_back(lineOf(record)); }

} // namespace

TEST(MessageReader, HookSeesEachRecordWhichIsStillQueued) {
    hooked.clear();
    MessageDriver driver;
    driver.setMessageHook(remember);
    // The trailing x fails the parse after both statuses were queued and hooked.
    EXPECT_THROW(driver.parseString("scenarioStatus @1 DA_READY; scenarioStatus @2 SR_READY; x", "s"), ZelException);
    std::vector<std::string> queued = drain(driver);
    // The hook saw the same records, in the same order, as stay in the queue, so the hook leaves
    // them queued.
    EXPECT_EQ(hooked, queued);
    EXPECT_EQ(queued.size(), 2u);
}

TEST(MessageReader, FileIsNamedInErrors) {
    // TempDir ends with a path separator, so the file name is appended directly.
    std::string path = std::string(::testing::TempDir()) + "reader-test.rec";
    {
        std::ofstream out(path);
        out << "scenarioStatus @1 DA_READY;\nscenarioStatus @2 <SDS>;\n";
    }
    MessageDriver driver;
    try {
        // The error is prefixed with the file path and sits at 2.24, the ';' where the <SDS>
        // record lacks its status name.
        driver.parseFile(path);
        FAIL() << "no error";
    } catch (const ZelException& e) {
        EXPECT_EQ(std::string(e.what()), path + ":2.24: syntax error, unexpected ';', expecting name");
    }
    // The first line's record stays queued after the error.
    EXPECT_EQ(drain(driver).size(), 1u);
    std::remove(path.c_str());
    try {
        // The same driver is reused after its error; a missing file gives the opening error
        // instead of a syntax error.
        driver.parseFile(path);
        FAIL() << "no error";
    } catch (const ZelException& e) {
        EXPECT_EQ(std::string(e.what()), "Error opening '" + path + "'.");
    }
}

TEST(MessageReader, ScannerTracesOnlyWhenAsked) {
    std::istringstream in("command sensors");
    // Drives the scanner directly, one token per lex call, with no parser.
    MessageScanner scanner(&in);
    MessageParser::semantic_type value;
    MessageParser::location_type where;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(scanner.lex(&value, &where), MessageParser::token::COMMAND);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    // Tracing is off by default; once switched on, the scanner writes the matched text to stderr
    // in quotes.
    scanner.set_debug(true);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(scanner.lex(&value, &where), MessageParser::token::SENSORS);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("\"sensors\""), std::string::npos);
}

namespace {

class FailingBuffer : public std::streambuf {
protected:
    // Any attempt to read more throws; std::istream catches the exception and marks the stream
    // bad.
    int_type underflow() override { throw std::runtime_error("device gone"); }
};

} // namespace

TEST(MessageReaderDeathTest, UnreadableInputEndsTheProcess) {
    // The failed read does not become a ZelException: the process exits with code 2 and the
    // scanner's message, so this runs as a death test.
    EXPECT_EXIT(
        {
            FailingBuffer buffer;
            std::istream in(&buffer);
            MessageDriver driver;
            driver.parseStream(in, "s");
        },
        ::testing::ExitedWithCode(2), "input in flex scanner failed");
}

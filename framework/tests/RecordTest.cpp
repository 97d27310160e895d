/*
 * Checks the exact one-line text each record type writes and that clones write the same line.
 * Further tests cover the timestamps that constructors give, quote escaping in error text, status
 * parsing, the pairing of diagnosis weights with fault sets, deep copies of sensor readings and
 * the command accessors. Every check compares text produced by lineOf, trailing newline included.
 */
#include <zel/BoolValue.h>
#include <zel/CommandData.h>
#include <zel/DiagnosisData.h>
#include <zel/ErrorData.h>
#include <zel/FaultInjectData.h>
#include <zel/IntegerValue.h>
#include <zel/ProfilingData.h>
#include <zel/RealValue.h>
#include <zel/RecoveryData.h>
#include <zel/ScenarioData.h>
#include <zel/ScenarioStatusData.h>
#include <zel/SensorData.h>
#include <zel/StringValue.h>

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

using namespace Zel;

namespace {

std::string lineOf(const ZelData& record) {
    std::ostringstream out;
    // Streams the record through its pointer; the expectations compare the resulting text.
    out << &record;
    return out.str();
}

// Each call allocates new values, one of each of the four kinds, which print as 1, 2.5, true and
// 'x'.
ValueMap readings() {
    return ValueMap{
        {"a", new IntegerValue(1)}, {"b", new RealValue(2.5)}, {"c", new BoolValue(true)}, {"d", new StringValue("x")}};
}

} // namespace

TEST(Records, WriteTheirOneLineTextForms) {
    BoolValue on(true);
    CommandSet commands{Command("X", &on)};
    FaultSet faults{Fault("A", "M")};
    // A set source is printed in angle brackets after the timestamp, and an empty map prints as "{
    // }".
    SensorData noReadings(1000, ValueMap());
    noReadings.source = "SDS";
    struct Case {
        std::unique_ptr<ZelData> record;
        const char* line;
    };
    // Expected lines are matched character for character, spacing included. The second profiling
    // case checks that full 64-bit values print untruncated: 1 << 40 is 1099511627776, and the
    // largest unsigned 64-bit value is printed too.
    Case cases[] = {
        {std::make_unique<SensorData>(1000, readings()), "sensors @1000 { a = 1, b = 2.5, c = true, d = 'x' };\n"},
        {std::unique_ptr<ZelData>(noReadings.clone()), "sensors @1000 <SDS> {  };\n"},
        {std::make_unique<CommandData>(1000, commands), "command @1000 { X = true };\n"},
        {std::make_unique<DiagnosisData>(1000, true, false, CandidateSet{Candidate(faults, 0.5)}, ""),
         "diagnosis @1000 detection = true, isolation = false, candidates = { { A = M } [weight = 0.5] }, notes = "
         "'';\n"},
        {std::make_unique<RecoveryData>(1000, faults, commands, 2.5, ""),
         "recoveryInfo @1000 faults = { A = M }, commands = { X = true },  cost = 2.5, notes = '';\n"},
        {std::make_unique<ProfilingData>(1000, 12, 4096), "profilingInfo @1000 cpuTime = 12, maxMem = 4096;\n"},
        {std::make_unique<ProfilingData>(1000, 1ull << 40, 18446744073709551615ull),
         "profilingInfo @1000 cpuTime = 1099511627776, maxMem = 18446744073709551615;\n"},
        {std::make_unique<ErrorData>(1000, "it's broken"), "error @1000 'it\\'s broken';\n"},
        {std::make_unique<FaultInjectData>(1000, Fault("A", "M", ValueMap{{"p", new RealValue(0.5)}}), true),
         "faultInjection @1000 isInjection = true, fault = { A = M [ p = 0.5 ] }; \n"},
        {std::make_unique<ScenarioData>(1000, "s1", "Brisa", "2", "da", "0.1", "ZEL10", 6000000000, "n"),
         "scenarioInfo @1000 scenarioName = 's1', system = 'Brisa', systemVersion = '2', daName = 'da', "
         "daVersion = '0.1', frameworkVersion = 'ZEL10', scenarioLength = 6000000000, notes = 'n';\n"},
        {std::make_unique<ScenarioStatusData>(1000, "SR_READY"), "scenarioStatus @1000 SR_READY;\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lineOf(*c.record), c.line);
        // A clone must write the same line as its source.
        std::unique_ptr<ZelData> copy(c.record->clone());
        EXPECT_EQ(lineOf(*copy), c.line) << "clone";
    }
}

TEST(Records, ConstructorsWithoutTimestampStampTheCurrentTime) {
    // The no-argument sensor and command constructors give timestamp 0, while ProfilingData built
    // from its two figures alone takes the current time, checked between two reads of the clock.
    EXPECT_EQ(lineOf(SensorData()), "sensors @0 {  };\n");
    EXPECT_EQ(lineOf(CommandData()), "command @0 {  };\n");
    std::int64_t before = ZelData::currentTime();
    ProfilingData profile(5, 6);
    EXPECT_GE(profile.timestamp, before);
    EXPECT_LE(profile.timestamp, ZelData::currentTime());
    // A count in seconds would be far below 1.5e12, so this shows the unit is milliseconds.
    EXPECT_GT(before, 1500000000000) << "milliseconds since the epoch";
}

TEST(Records, ErrorTextEscapesEachQuoteOnce) {
    // A bare quote gains one backslash, a quote already preceded by a backslash is left as it is,
    // and a backslash before any other character stays unchanged.
    const char* texts[][2] = {
        {"it's", "error @0 'it\\'s';\n"},
        {"it\\'s", "error @0 'it\\'s';\n"},
        {"'quoted'", "error @0 '\\'quoted\\'';\n"},
        {"a\\b'c''", "error @0 'a\\b\\'c\\'\\'';\n"},
    };
    for (auto& text : texts) {
        EXPECT_EQ(lineOf(ErrorData(0, text[0])), text[1]) << text[0];
    }
}

TEST(Records, UnknownStatusBecomesUnknown) {
    // Unrecognised text gives UNKNOWN, while "DA_TERMINATED" maps to DA_ENDED.
    EXPECT_EQ(ScenarioStatusData("RUNNING").getStatus(), ScenarioStatusData::UNKNOWN);
    EXPECT_EQ(ScenarioStatusData(0, "DA_TERMINATED").getStatus(), ScenarioStatusData::DA_ENDED);
    EXPECT_EQ(lineOf(ScenarioStatusData(3, "")), "scenarioStatus @3 UNKNOWN;\n");
}

TEST(Records, DiagnosisGivesWeightsToFaultSetsInTurn) {
    FaultSet a{Fault("A", "M")}, b{Fault("B", "N")}, c{Fault("C", "O")};
    // Weights pair with the sets in the order given: c gets 0.25, a gets 0.5, and b, having no
    // weight left, gets -1. The output lists the candidates sorted as A, B, C, whatever the input
    // order.
    DiagnosisData weighed(1, true, true, {&c, &a, &b}, {0.25, 0.5}, "");
    EXPECT_EQ(lineOf(weighed),
              "diagnosis @1 detection = true, isolation = true, candidates = { { A = M } [weight = 0.5], "
              "{ B = N } [weight = -1], { C = O } [weight = 0.25] }, notes = '';\n");
    // Passing the same set twice yields one candidate, and with no weights it gets -1.
    DiagnosisData unweighed(1, false, false, {&a, &a}, {}, "x");
    ASSERT_EQ(unweighed.getCandidates().size(), 1u);
    EXPECT_EQ(unweighed.getCandidates().begin()->getWeight(), -1.0);
}

TEST(Records, SensorCopiesOwnTheirReadings) {
    auto original = std::make_unique<SensorData>(7, readings());
    original->source = "SDS";
    SensorData copy(*original);
    SensorData assigned(1, ValueMap{{"z", new IntegerValue(0)}});
    assigned = *original;
    // Self-assignment must leave the readings intact.
    assigned = assigned;
    std::string line = lineOf(*original);
    // Distinct pointers for "a" show that the copy holds its own value objects; the copies must
    // still print the same line after the original is destroyed.
    EXPECT_NE(copy.getSensors().at("a"), original->getSensors().at("a"));
    original.reset();
    EXPECT_EQ(lineOf(copy), line);
    EXPECT_EQ(lineOf(assigned), line);
}

TEST(Records, CommandDataNamesItsFirstCommand) {
    IntegerValue nine(9), ten(10);
    CommandData one(1, "X", &nine);
    EXPECT_EQ(one.getCommandID(), "X");
    EXPECT_TRUE(one.getCommandValue()->eq(&nine));
    // The returned value is equal to the one passed in but is a different object.
    EXPECT_NE(one.getCommandValue(), &nine);
    // Both commands share the ID "X", and the value reported is that of the first command in the
    // set's order.
    one.setCommands(CommandSet{Command("X", &nine), Command("X", &ten)});
    EXPECT_TRUE(one.getCommandValue()->eq(&ten)) << "10 orders before 9";
    CommandData none;
    EXPECT_EQ(none.getCommandID(), "");
    // An empty record reports an empty ID and a null value.
    EXPECT_EQ(none.getCommandValue(), nullptr);
}

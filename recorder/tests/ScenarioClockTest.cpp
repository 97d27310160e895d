/*
 * Drives ScenarioClock with scripted arrivals and checks which records it releases, in what order
 * and with what timestamps. arrivedRecord builds a record of the named kind with the given stamp
 * and source. clock.take returns whatever records that arrival lets out, and writtenKind turns
 * each released record back into a kind name so the whole output compares as one string. Each
 * ClockCase pairs the lock-step setting with its arrivals and the expected text.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "recorder/ScenarioClock.h"
#include <zel/CandidateSet.h>
#include <zel/CommandData.h>
#include <zel/DiagnosisData.h>
#include <zel/FaultSet.h>
#include <zel/ProfilingData.h>
#include <zel/RecoveryData.h>
#include <zel/ScenarioStatusData.h>
#include <zel/SensorData.h>
#include <zel/StringValue.h>

using namespace Zel;

namespace {

// One received record: who sent it, what it is and the sender's stamp.
struct Arrival {
    std::string source;
    std::string kind;
    std::int64_t stamp;
};

// Any kind not listed here becomes a ScenarioStatusData whose status is the kind itself, such as
// "SDS_AWAITING_DA" or "DA_TERMINATED".
std::unique_ptr<ZelData> arrivedRecord(const Arrival& arrival) {
    std::unique_ptr<ZelData> record;
    if (arrival.kind == "sensors") {
        record = std::make_unique<SensorData>(arrival.stamp, std::map<std::string, const Value*>());
    } else if (arrival.kind == "diagnosis") {
        record = std::make_unique<DiagnosisData>(arrival.stamp, true, false, CandidateSet(), "");
    } else if (arrival.kind == "answered") {
        record = std::make_unique<CommandData>(arrival.stamp, CommandSet());
    } else if (arrival.kind == "abort") {
        StringValue abort("ABORT");
        record = std::make_unique<CommandData>(arrival.stamp, "systemAction", &abort);
    } else if (arrival.kind == "profiling") {
        record = std::make_unique<ProfilingData>(arrival.stamp, 1, 2);
    } else if (arrival.kind == "recovery") {
        record = std::make_unique<RecoveryData>(arrival.stamp, FaultSet(), CommandSet(), 0.0, "");
    } else {
        record = std::make_unique<ScenarioStatusData>(arrival.stamp, arrival.kind);
    }
    record->source = arrival.source;
    return record;
}

// Inverts arrivedRecord: status records give back their status text, and a CommandData with no
// commands reads as "answered" while any other reads as "abort".
std::string writtenKind(const ZelData& record) {
    if (auto status = dynamic_cast<const ScenarioStatusData*>(&record)) {
        return status->getStatus();
    }
    if (auto command = dynamic_cast<const CommandData*>(&record)) {
        return command->getCommands().empty() ? "answered" : "abort";
    }
    if (dynamic_cast<const SensorData*>(&record)) {
        return "sensors";
    }
    if (dynamic_cast<const DiagnosisData*>(&record)) {
        return "diagnosis";
    }
    // Whatever is not a status, command, sensors, diagnosis or profiling record reads as
    // "recovery".
    return dynamic_cast<const ProfilingData*>(&record) ? "profiling" : "recovery";
}

struct ClockCase {
    const char* name;
    bool lockStep;
    std::vector<Arrival> arrivals;
    // What is written, in order, as "source kind @stamp" separated by "; ".
    const char* written;
};

// Stamps far from the scenario's stand for the algorithm's and oracle's own clocks.
constexpr std::int64_t WALL = 999999;

// Named in test output by its name, not its bytes.
void PrintTo(const ClockCase& c, std::ostream* out) { *out << c.name; }

// In AnswerOvertakingItsReadingWaitsForIt, sensors@1000 is answered at once. The diagnosis and
// second answer arrive first and are held, and sensors@1250 then lets out itself followed by both
// held records, stamped 1250.
const ClockCase CLOCK_CASES[] = {
    {"AnswerTakesTheTimeOfItsReading",
     true,
     {{"SDS", "sensors", 1000}, {"DA", "diagnosis", WALL}, {"DA", "abort", WALL}, {"DA", "answered", WALL}},
     "SDS sensors @1000; DA diagnosis @1000; DA abort @1000; DA answered @1000"},
    {"AnswerOvertakingItsReadingWaitsForIt",
     true,
     {{"SDS", "sensors", 1000},
      {"DA", "answered", WALL},
      {"DA", "diagnosis", WALL},
      {"DA", "answered", WALL},
      {"SDS", "sensors", 1250}},
     "SDS sensors @1000; DA answered @1000; SDS sensors @1250; DA diagnosis @1250; DA answered @1250"},
    {"AnswerOvertakingTheFirstReadingWaitsForIt",
     true,
     {{"SDS", "SDS_AWAITING_DA", 500}, {"DA", "diagnosis", WALL}, {"DA", "answered", WALL}, {"SDS", "sensors", 1000}},
     "SDS SDS_AWAITING_DA @500; SDS sensors @1000; DA diagnosis @1000; DA answered @1000"},
    {"ReadingsAnsweredInTurn",
     true,
     {{"SDS", "sensors", 1000},
      {"SDS", "sensors", 1250},
      {"DA", "diagnosis", WALL},
      {"DA", "answered", WALL},
      {"DA", "diagnosis", WALL}},
     "SDS sensors @1000; SDS sensors @1250; DA diagnosis @1000; DA answered @1000; DA diagnosis @1250"},
    {"TerminationLetsOutWhatIsHeld",
     true,
     {{"SDS", "sensors", 1000}, {"DA", "answered", WALL}, {"DA", "profiling", WALL}, {"DA", "DA_TERMINATED", WALL}},
     "SDS sensors @1000; DA answered @1000; DA profiling @1000; DA DA_TERMINATED @1000"},
    {"AfterTheEndTheLatestTime",
     true,
     {{"SDS", "sensors", 1000},
      {"DA", "answered", WALL},
      {"SDS", "SCENARIO_ENDED", 5000},
      {"DA", "profiling", WALL},
      {"OR", "recovery", WALL}},
     "SDS sensors @1000; DA answered @1000; SDS SCENARIO_ENDED @5000; DA profiling @5000; OR recovery @5000"},
    {"ReadyBeforeThePlayIsNotHeld",
     true,
     {{"SDS", "SDS_AWAITING_DA", 500}, {"DA", "DA_READY", WALL}},
     "SDS SDS_AWAITING_DA @500; DA DA_READY @500"},
    {"WithoutLockStepEveryRecordAsReceived",
     false,
     {{"SDS", "sensors", 1000}, {"DA", "answered", WALL}, {"DA", "diagnosis", WALL}},
     "SDS sensors @1000; DA answered @999999; DA diagnosis @999999"},
};

class ScenarioClockTest : public ::testing::TestWithParam<ClockCase> {};

TEST_P(ScenarioClockTest, WritesEachRecordOnceWithItsScenarioTime) {
    // With lockStep false, records pass through as they come with their own stamps, as the last
    // case's @999999 shows.
    ScenarioClock clock(GetParam().lockStep);
    std::ostringstream written;
    for (const Arrival& arrival : GetParam().arrivals) {
        for (const std::unique_ptr<ZelData>& record : clock.take(arrivedRecord(arrival))) {
            // tellp() is zero only before the first write, so "; " goes between entries and never
            // in front.
            written << (written.tellp() > 0 ? "; " : "") << record->source << " " << writtenKind(*record) << " @"
                    << record->timestamp;
        }
    }
    EXPECT_EQ(written.str(), GetParam().written);
}

// The name generator labels each instance with its case name; gtest accepts only letters, digits
// and underscores there, which these names keep to.
INSTANTIATE_TEST_SUITE_P(Arrivals, ScenarioClockTest, ::testing::ValuesIn(CLOCK_CASES),
                         [](const ::testing::TestParamInfo<ClockCase>& info) { return info.param.name; });

} // namespace

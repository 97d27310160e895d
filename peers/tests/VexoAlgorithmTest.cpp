/*
 * Drives VexoAlgorithm::handle directly with the electrical example, in testbed names taken from
 * electrical-relay.map under ZEL_TEST_DATA. VexoAlgorithmTest fixes the memory figure at 4096. It
 * checks that each new reading is answered with a diagnosis and then a profiling record, that a
 * reading the engine has already passed gets nothing, that a bad reading yields one error record,
 * and that the end status yields profiling and DA_TERMINATED. VexoAlgorithmAbortTest writes its
 * own mapping with varying abort lines and switches to lock step with endAnswers. It checks that
 * every answer ends with an empty command record and that ABORT comes once, at the reading where
 * the top candidate first matches an abort location.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "peers/da/SignalMapping.h"
#include "peers/da/VexoAlgorithm.h"
#include <zel/CommandData.h>
#include <zel/DiagnosisData.h>
#include <zel/ErrorData.h>
#include <zel/ProfilingData.h>
#include <zel/ScenarioData.h>
#include <zel/ScenarioStatusData.h>
#include <zel/SensorData.h>

namespace {

// The scenario starts at this timestamp, and every reading and command is stamped START plus its
// offset in ms.
constexpr std::int64_t START = 1'000'000;

// Builds a reading with the given IT267 current and E240 held at 24.0.
std::unique_ptr<Zel::SensorData> reading(std::int64_t offset, double current) {
    Zel::ValueMap values{{"IT267", Zel::Value::v(current)}, {"E240", Zel::Value::v(24.0)}};
    return std::make_unique<Zel::SensorData>(START + offset, std::move(values));
}

// The electrical example in testbed names, its relay closed at 1 s and the load current lost at 3 s,
// with a fixed memory figure.
class VexoAlgorithmTest : public ::testing::Test {
protected:
    // m_mapping is declared before m_algorithm, so it is initialised first and is already built
    // when the algorithm receives it.
    VexoAlgorithmTest()
        : m_mapping(SignalMapping::read(std::string(std::getenv("ZEL_TEST_DATA")) + "/scenarios/electrical-relay.map")),
          m_algorithm(m_mapping, [] { return std::optional<std::uint64_t>(4096); }) {}

    std::vector<std::unique_ptr<Zel::ZelData>> play(const Zel::ZelData& record) { return m_algorithm.handle(record); }

    SignalMapping m_mapping;
    VexoAlgorithm m_algorithm;
};

} // namespace

TEST_F(VexoAlgorithmTest, AnswersEachReadingWithDiagnosisAndProfilingAndEndsWithTermination) {
    // The scenario description only sets the algorithm up and draws no reply.
    EXPECT_TRUE(play(Zel::ScenarioData(START, "s", "Brisa", "", "", "", "", 4000, "")).empty());
    std::unique_ptr<Zel::Value> on(Zel::Value::v(true));
    const struct {
        std::int64_t offset;
        double current;
        bool detected;
        const char* notes;
    } steps[] = {{0, 0.0, false, "at 0 ms"}, {1000, 2.0, false, "at 1000 ms"}, {3000, 0.0, true, "at 3000 ms"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.notes);
        // The relay command is played before the reading at the same offset, and the command
        // itself draws no reply.
        if (step.offset == 1000) {
            EXPECT_TRUE(play(Zel::CommandData(START + 1000, "EY244", on.get())).empty());
        }
        const auto replies = play(*reading(step.offset, step.current));
        ASSERT_EQ(replies.size(), 2u);
        auto diagnosis = dynamic_cast<const Zel::DiagnosisData*>(replies[0].get());
        ASSERT_NE(diagnosis, nullptr);
        EXPECT_EQ(diagnosis->getDetectionSignal(), step.detected);
        // rfind with position 0 tests for a prefix, so the notes must begin with "at N ms".
        EXPECT_EQ(diagnosis->getNotes().rfind(step.notes, 0), 0u) << diagnosis->getNotes();
        double total = 0.0;
        for (const Zel::Candidate& candidate : diagnosis->getCandidates()) {
            total += candidate.getWeight();
        }
        // The candidate weights must form a distribution, summing to 1 within 1e-9.
        EXPECT_NEAR(total, 1.0, 1e-9);
        auto profiling = dynamic_cast<const Zel::ProfilingData*>(replies[1].get());
        ASSERT_NE(profiling, nullptr);
        EXPECT_EQ(profiling->maxMem, 4096u);
        // The load failure is given in testbed names (DC485) because the algorithm's candidates
        // are in testbed terms. A candidate with exactly this fault set must appear only when a
        // fault is detected.
        const Zel::FaultSet loadFailure{Zel::Fault("DC485", "failedOpen")};
        const bool namesLoadFailure =
            std::any_of(diagnosis->getCandidates().begin(), diagnosis->getCandidates().end(),
                        [&](const Zel::Candidate& candidate) { return candidate.getFaults() == loadFailure; });
        EXPECT_EQ(namesLoadFailure, step.detected);
    }
    // A reading the engine has passed gets no answer.
    EXPECT_TRUE(play(*reading(3000, 0.0)).empty());
    // Readings alone never end the algorithm; only the end status below does.
    EXPECT_FALSE(m_algorithm.terminated());
    // The end status is answered with a final profiling record and then the DA_TERMINATED status.
    const auto last = play(Zel::ScenarioStatusData(Zel::ScenarioStatusData::SDS_ENDED));
    ASSERT_EQ(last.size(), 2u);
    EXPECT_NE(dynamic_cast<const Zel::ProfilingData*>(last[0].get()), nullptr);
    auto status = dynamic_cast<const Zel::ScenarioStatusData*>(last[1].get());
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->getStatus(), "DA_TERMINATED");
    EXPECT_TRUE(m_algorithm.terminated());
}

// A reading the engine cannot take is answered with an error record naming
// the engine's complaint; the next reading is diagnosed as usual.
TEST_F(VexoAlgorithmTest, EngineErrorIsReportedAndTheNextReadingIsDiagnosed) {
    // The reply to the description is empty and ignored.
    play(Zel::ScenarioData(START, "s", "Brisa", "", "", "", "", 4000, ""));
    // A text where the current should be a number, which the engine refuses.
    Zel::ValueMap unreadable{{"IT267", Zel::Value::v("no number")}};
    const auto refused = play(Zel::SensorData(START + 1000, std::move(unreadable)));
    ASSERT_EQ(refused.size(), 1u);
    auto error = dynamic_cast<const Zel::ErrorData*>(refused[0].get());
    ASSERT_NE(error, nullptr);
    // The error record carries the timestamp of the reading it refuses.
    EXPECT_EQ(error->timestamp, START + 1000);
    EXPECT_NE(error->getError().find("When reporting Observation"), std::string::npos) << error->getError();

    const auto replies = play(*reading(2000, 0.0));
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_NE(dynamic_cast<const Zel::DiagnosisData*>(replies[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<const Zel::ProfilingData*>(replies[1].get()), nullptr);
    EXPECT_FALSE(m_algorithm.terminated());
}

namespace {

// One abort configuration: the abort lines added to the mapping and the offset expected to trigger
// the abort.
struct AbortRuleCase {
    const char* name;
    const char* abortLines;
    // The reading, in ms after the start, answered with ABORT; -1 for none.
    std::int64_t abortAt;
};

void PrintTo(const AbortRuleCase& c, std::ostream* out) { *out << c.name; }

// The electrical example played in lock step with abort entries added to its mapping: the load
// current lost at 3 s leaves the load's failure the most probable candidate from then on.
class VexoAlgorithmAbortTest : public ::testing::TestWithParam<AbortRuleCase> {
protected:
    // The file name joins the process id and the case name, so concurrent runs and cases do not
    // share a file. The abort lines come last, after the fixed entries.
    std::string writeMapping() const {
        const std::string data = std::getenv("ZEL_TEST_DATA");
        const std::string file = (std::filesystem::temp_directory_path() /
                                  ("abort-" + std::to_string(getpid()) + "-" + GetParam().name + ".map"))
                                     .string();
        std::ofstream(file) << "model " << data << "/models/electrical.vam\n"
                            << "harness " << data << "/models/electrical.vah\n"
                            << "sensor IT267 Load.sensedCurrent\n"
                            << "command EY244=true Relay1.cmdClose\n"
                            << "component EY244 Relay1\ncomponent DC485 Load\n"
                            << GetParam().abortLines;
        return file;
    }
};

// A record counts as an abort only if it is a command record with exactly one command,
// systemAction, whose value's text is the quoted 'ABORT'.
bool isAbortRecord(const Zel::ZelData& record) {
    auto command = dynamic_cast<const Zel::CommandData*>(&record);
    if (command == nullptr || command->getCommands().size() != 1) {
        return false;
    }
    const Zel::Command& only = *command->getCommands().begin();
    return only.getCommandID() == "systemAction" && only.getValue()->text() == "'ABORT'";
}

// In lock step, an empty command record ends each answer.
bool endsLockStepAnswer(const Zel::ZelData& record) {
    auto command = dynamic_cast<const Zel::CommandData*>(&record);
    return command != nullptr && command->getCommands().empty();
}

} // namespace

TEST_P(VexoAlgorithmAbortTest, SendsAbortOnceWhenTheTopCandidateCallsForOneBeforeEndingTheAnswer) {
    const std::string file = writeMapping();
    const SignalMapping mapping = SignalMapping::read(file);
    // The file is removed right after reading. The model and harness paths in it are absolute
    // under ZEL_TEST_DATA, so they stay valid.
    std::filesystem::remove(file);
    // With a null memory probe the test checks no profiling figure.
    VexoAlgorithm algorithm(mapping, nullptr);
    // endAnswers is called before any record, so every answer, including the one to the first
    // reading, ends with the empty command record.
    algorithm.endAnswers();
    algorithm.handle(Zel::ScenarioData(START, "s", "Brisa", "", "", "", "", 6000, ""));
    std::unique_ptr<Zel::Value> on(Zel::Value::v(true));
    const std::pair<std::int64_t, double> steps[] = {{0, 0.0},    {1000, 2.0}, {2000, 2.0},
                                                     {3000, 0.0}, {4000, 0.0}, {5000, 0.0}};
    for (const auto& [offset, current] : steps) {
        SCOPED_TRACE(offset);
        if (offset == 1000) {
            algorithm.handle(Zel::CommandData(START + 1000, "EY244", on.get()));
        }
        const auto replies = algorithm.handle(*reading(offset, current));
        ASSERT_FALSE(replies.empty());
        EXPECT_TRUE(endsLockStepAnswer(*replies.back()));
        const auto aborts =
            std::count_if(replies.begin(), replies.end(), [](const auto& r) { return isAbortRecord(*r); });
        // The load failure stays the top candidate at 4000 and 5000 ms, so a single abort at
        // abortAt shows that it is sent only once.
        EXPECT_EQ(aborts, offset == GetParam().abortAt ? 1 : 0);
        if (aborts > 0) {
            // The last two records of the answer carry the reading's own timestamp.
            EXPECT_EQ(replies.back()->timestamp, START + offset);
            EXPECT_EQ(replies[replies.size() - 2]->timestamp, START + offset);
        }
    }
}

// In OnlyAnotherFaultCallsForAbort, the only abort entry names a fault that never becomes the top
// candidate, so no abort is expected.
INSTANTIATE_TEST_SUITE_P(
    AbortEntries, VexoAlgorithmAbortTest,
    ::testing::Values(AbortRuleCase{"NoAbortEntry", "", -1},
                      AbortRuleCase{"TopCandidateCallsForAbort", "abort Load.failedOpen\n", 3000},
                      AbortRuleCase{"OnlyAnotherFaultCallsForAbort", "abort Relay1.stuckClosed\n", -1},
                      AbortRuleCase{"AnyOfSeveralEntries", "abort Relay1.stuckClosed\nabort Load.failedOpen\n", 3000}),
    [](const ::testing::TestParamInfo<AbortRuleCase>& info) { return std::string(info.param.name); });

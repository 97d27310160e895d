#include <sstream>
#include <string>

#include "reasoning/HistoryEntry.h"
#include "reasoning/tests/DiagnosisFixture.h"

namespace {

// Three independent levels, each read by a sensor every second, that drift down slowly once their
// part leaks: a leak is seen some seconds after it begins, so single faults at several past times
// fit for a while and many candidates are tried and fail.
std::string driftModel() {
    std::ostringstream text;
    for (int i = 0; i < 3; ++i) {
        const std::string c = "C" + std::to_string(i);
        text << "Component " << c << "\nVariable " << c << ".x Real true NONE\nVariable " << c
             << ".y Real false NONE\nLocation " << c << ".ok " << c << "\nLocation " << c << ".leak " << c << "\n";
    }
    for (int i = 0; i < 3; ++i) {
        const std::string c = "C" + std::to_string(i);
        text << "Constraint " << c << ".xD=0 " << c << ".ok true\nConstraint " << c << ".xD=-0.01 " << c
             << ".leak true\nConstraint " << c << ".y=" << c << ".x NONE true\nTransition " << c << ".ok " << c
             << ".leak 0.001 UNGUARDED\n";
    }
    return text.str();
}

std::string driftHarness(const std::string& extra) {
    std::ostringstream text;
    for (int i = 0; i < 3; ++i) {
        const std::string c = "C" + std::to_string(i);
        text << "Component " << c << " ok\nOutputVariable " << c << ".y 0.05\nStateVariable " << c << ".x 10 0.001\n";
    }
    return text.str() + "Parameter noiseModel constant\n" + extra;
}

// C0 leaks from 5 s and C1 from 40 s.
std::string driftScenario(int steps) {
    std::ostringstream text;
    for (int t = 0; t < steps; ++t) {
        for (int i = 0; i < 3; ++i) {
            const int onset = i == 0 ? 5 : i == 1 ? 40 : steps;
            text << t << " OBSERVE C" << i << ".y " << (t > onset ? 10.0 - 0.01 * (t - onset) : 10.0) << "\n";
        }
    }
    return text.str();
}

struct SharingCase {
    const char* name;
    const char* harness;
    int steps;
    // Most states alive once the scenario is diagnosed.
    long keptAtMost;
};

class HistorySharingTest : public DiagnosisFixture, public ::testing::WithParamInterface<SharingCase> {
protected:
    long countTests() const {
        long tests = 0;
        std::istringstream lines(m_trace.str());
        for (std::string line; std::getline(lines, line);) {
            tests += line.rfind("For Candidate", 0) == 0 ? 1 : 0;
        }
        return tests;
    }
};

// Every tested step predicts a state, but a state is kept only while some candidate still tested,
// or still to be built, starts from it or resumes after it.
TEST_P(HistorySharingTest, StatesAreKeptOnlyWhileACandidateCanReachThem) {
    const SharingCase& c = GetParam();
    ASSERT_EQ(loadTexts(driftModel(), driftHarness(c.harness)), "");
    const long before = VexoCandidate::HistoryEntry::getLiveCount();
    stepThrough(reportScenarioText(driftScenario(c.steps)));
    ASSERT_EQ(current().size(), 1u);
    EXPECT_EQ(destinations(*current().front()), (std::vector<std::string>{"C0.leak", "C1.leak"}));
    const long kept = VexoCandidate::HistoryEntry::getLiveCount() - before;
    EXPECT_LE(kept, c.keptAtMost) << "of " << countTests() << " states predicted";
    m_engine.reset();
    EXPECT_EQ(VexoCandidate::HistoryEntry::getLiveCount(), before) << "the engine leaves no state behind";
}

// Some 3,300 states are predicted in the runs without a history time; kept are the diagnosis's one
// state a second and those that the generators of the failed candidates still start from, and the
// sixty seconds more of the longer scenario add only the diagnosis's sixty states.
const SharingCase SHARING_CASES[] = {
    {"WholeHistory", "", 60, 500},
    {"LongerScenario", "", 120, 560},
    // A history time bounds what is kept whatever the length of the scenario.
    {"HistoryTime", "Parameter historyTime 12\n", 120, 20},
};

INSTANTIATE_TEST_SUITE_P(Drift, HistorySharingTest, ::testing::ValuesIn(SHARING_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

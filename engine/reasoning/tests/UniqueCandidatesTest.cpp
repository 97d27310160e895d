#include <set>

#include "reasoning/tests/DiagnosisFixture.h"

namespace {

// Two Boolean gates in a row: g1 inverts `in` onto `mid`, g2 inverts `mid` onto `out`; each may fail
// (free output), g1 likelier. Every wire at the edge is observed as an input. The output is wrong
// at 2 s only, so either gate failing at 0, 1 or 2 s explains it: the same two fault sets at three
// onset times each.
const char* const MODEL = "Variable in Boolean false NONE\nVariable mid Boolean false NONE\n"
                          "Variable out Boolean false NONE\nComponent g1\nLocation nominal g1\nLocation faulty g1\n"
                          "Component g2\nLocation nominal g2\nLocation faulty g2\n"
                          "Constraint mid=(!in) g1.nominal false\nConstraint out=(!mid) g2.nominal false\n"
                          "Transition g1.nominal g1.faulty 0.05 UNGUARDED\n"
                          "Transition g2.nominal g2.faulty 0.02 UNGUARDED\n";
const char* const SCENARIO = "0 OBSERVE in true\n0 OBSERVE out true\n1 OBSERVE in true\n1 OBSERVE out true\n"
                             "2 OBSERVE in true\n2 OBSERVE out false\n";

class UniqueCandidatesTest : public DiagnosisFixture {
protected:
    void diagnose(bool unique) {
        const std::string harness = std::string("Component g1 nominal\nComponent g2 nominal\nInputVariable in\n"
                                                "InputVariable out\nParameter maximumCandidateCount 8\n"
                                                "Parameter maximumCandidateSize 1\n") +
                                    "Parameter generateUniqueCandidates " + (unique ? "true" : "false") + "\n";
        ASSERT_EQ(loadTexts(MODEL, harness), "");
        stepThrough(reportScenarioText(SCENARIO));
    }
};

// A candidate passed over for leading where a current one leads must not hold back the other
// extensions of its conflict: the second gate is still found. With unique candidates on, each
// fault set is kept once (2); without, every onset of each is (6).
class UniqueCandidatesCaseTest : public UniqueCandidatesTest, public ::testing::WithParamInterface<bool> {};

TEST_P(UniqueCandidatesCaseTest, APassedOverCandidateDoesNotHideTheOtherFaultSets) {
    diagnose(GetParam());
    std::set<std::vector<std::string>> faultSets;
    for (const Candidate* candidate : current()) {
        faultSets.insert(destinations(*candidate));
    }
    EXPECT_EQ(current().size(), GetParam() ? 2u : 6u);
    EXPECT_EQ(faultSets, (std::set<std::vector<std::string>>{{"g1.faulty"}, {"g2.faulty"}}));
}

INSTANTIATE_TEST_SUITE_P(Generation, UniqueCandidatesCaseTest, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "Unique" : "All"); });

} // namespace

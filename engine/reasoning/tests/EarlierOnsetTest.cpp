#include "reasoning/tests/DiagnosisFixture.h"

namespace {

// Two independent parts. X leaks from 0.5 s: its level drifts up by 1 a second, and is read only at
// 0 and 2 s, where 1.5 fits a leak from 0.5 s alone (from 0 or 1 s it would read 2 or 1). Y sticks
// at false at 1 s and is seen at once, since its output is read at every time.
const char* const MODEL = "Component X\nComponent Y\nVariable X.level Real true NONE\n"
                          "Variable X.sensor Real false NONE\nVariable Y.in Boolean false NONE\n"
                          "Variable Y.out Boolean false NONE\nLocation X.nominal X\nLocation X.leaking X\n"
                          "Location Y.nominal Y\nLocation Y.stuck Y\nConstraint X.levelD=0 X.nominal true\n"
                          "Constraint X.levelD=1 X.leaking true\nConstraint X.sensor=X.level NONE true\n"
                          "Constraint Y.out=Y.in Y.nominal false\nConstraint Y.out=false Y.stuck false\n"
                          "Transition X.nominal X.leaking 0.01 UNGUARDED\n"
                          "Transition Y.nominal Y.stuck 0.01 UNGUARDED\n";
const char* const HARNESS = "Component X nominal\nComponent Y nominal\nOutputVariable X.sensor 0.2\n"
                            "StateVariable X.level 0 0.01\nInputVariable Y.in\nInputVariable Y.out\n"
                            "Parameter noiseModel constant\nParameter integrator euler\n";
const char* const SCENARIO = "0 OBSERVE X.sensor 0\n0 OBSERVE Y.in true\n0 OBSERVE Y.out true\n"
                             "0.5 OBSERVE Y.in true\n0.5 OBSERVE Y.out true\n1 OBSERVE Y.in true\n"
                             "1 OBSERVE Y.out false\n1.5 OBSERVE Y.in true\n1.5 OBSERVE Y.out false\n"
                             "2 OBSERVE X.sensor 1.5\n2 OBSERVE Y.in true\n2 OBSERVE Y.out false\n";

// Run with conflicts found by dependency graph (true) and by justification (false).
class EarlierOnsetTest : public DiagnosisFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(EarlierOnsetTest, AFaultDetectedLaterMayHaveBegunBeforeTheOneAlreadyFound) {
    ASSERT_EQ(loadTexts(MODEL, HARNESS + std::string("Parameter useDependencyGraphs ") +
                                   (GetParam() ? "true" : "false") + "\n"),
              "");
    for (const double t : reportScenarioText(SCENARIO)) {
        try {
            m_engine->step(t);
        } catch (const std::exception& error) {
            FAIL() << "at " << t << ": " << error.what();
        }
    }
    ASSERT_EQ(current().size(), 1u);
    const Candidate& found = *current().front();
    const Candidate::TransitionMap expected = {{0.5, found.getTransitions().begin()->second},
                                               {1.0, std::next(found.getTransitions().begin())->second}};
    EXPECT_EQ(found.getTransitions(), expected);
    EXPECT_EQ(destinations(found), (std::vector<std::string>{"X.leaking", "Y.stuck"}));
    // The trace names what each failed candidate was replaced by.
    EXPECT_NE(m_trace.str().find("   Conflict of {} at 1:"), std::string::npos);
    EXPECT_NE(m_trace.str().find("[ 1 Y.nominal -> Y.stuck]"), std::string::npos);
    EXPECT_NE(m_trace.str().find("[ 0.5 X.nominal -> X.leaking]"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(ConflictSources, EarlierOnsetTest, ::testing::Values(true, false),
                         [](const auto& info) { return std::string(info.param ? "Graphs" : "Justifications"); });

} // namespace

/*
 * Checks that two solving filters solve the algebraic loop z = x + w, w = z/2 and still find a
 * drift in w. Each case runs the same model twice through the fixture, once with readings that fit
 * and once with a reading the drift explains. The shared Parameters instance is reset between the
 * two runs and again in TearDown, before the fixture removes its files.
 */
#include <string>

#include "loading/Parameters.h"
#include "tools/vexo/tests/TrackingFixture.h"

namespace {

// z = x + w and w = z/2 form an algebraic loop: z = 2 x. A drift fault adds 0.25 to w.
const char* const LOOP = "Component P\n"
                         "Variable P.x Real true NONE\n"
                         "Variable P.z Real false NONE\n"
                         "Variable P.w Real false NONE\n"
                         "Location P.on P\n"
                         "Location P.drift P\n"
                         "Constraint P.xD=0 NONE true\n"
                         "Constraint P.z=P.x+P.w NONE true\n"
                         "Constraint P.w=P.z/2 P.on true\n"
                         "Constraint P.w=P.z/2+0.25 P.drift true\n"
                         "Transition P.on P.drift 0.01 UNGUARDED\n";

// P starts in P.on with x at 3, so the healthy loop gives z = 2 * 3 = 6; under the drift, z = x +
// z/2 + 0.25 gives z = 2 * 3 + 0.5 = 6.5.
std::string loopHarness(const char* filter) {
    return std::string("Component P P.on\n"
                       "OutputVariable P.z 0.1\n"
                       "StateVariable P.x 3 0.01\n"
                       "Parameter noiseModel constant\n"
                       "Parameter filterType ") +
           filter + "\n";
}

class SolvedLoopTest : public TrackingFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void TearDown() override {
        VexoParameters::Parameters::getInstance().reset();
        TrackingFixture::TearDown();
    }
};

TEST_P(SolvedLoopTest, TheLoopIsSolvedAndItsDriftFound) {
    const Result healthy = run(LOOP, loopHarness(GetParam()), "0 OBSERVE P.z 6\n1 OBSERVE P.z 6\n");
    EXPECT_TRUE(healthy.diagnosis.at("faultless"));
    EXPECT_EQ(healthy.diagnosis.at("candidates")[0].at("values").at("P.z"), 6.0);
    // Resets the Parameters instance loaded by the first run before the second run loads the same
    // harness again.
    VexoParameters::Parameters::getInstance().reset();
    const Result drifting = run(LOOP, loopHarness(GetParam()), "0 OBSERVE P.z 6\n1 OBSERVE P.z 6.5\n");
    // The expected text follows firstCandidate's format: the time comes from std::to_string with
    // six decimals and ends with a space.
    EXPECT_EQ(firstCandidate(drifting.diagnosis), "P:P.drift@1.000000 ");
}

// The name generator makes each instance's test name its filter string instead of an index.
INSTANTIATE_TEST_SUITE_P(SolvingFilters, SolvedLoopTest, ::testing::Values("solvedconstraints", "equationsystem"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace

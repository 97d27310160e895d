/*
 * Runs the tank model against scenarios with a sparse inflow, an empty time point or an inserted
 * STEP line. With the default handling, held inputs must still isolate the stuck valve at time 2.
 * With missingInputs unknown, the trace must report the level as lost. An unrecognized
 * missingInputs word must throw.
 */
#include <string>

#include "tools/vexo/tests/TrackingFixture.h"

namespace {

// The stuck-valve scenario with the inflow reported only when it changes, and an empty time point.
std::string sparseInflowScenario() {
    return "0 OBSERVE Tank.inflow 1\n"
           "0 OBSERVE Tank.levelSensor 2\n"
           "1 OBSERVE Tank.levelSensor 2\n"
           "1.5 STEP\n"
           "2 OBSERVE Tank.levelSensor 2\n"
           "3 OBSERVE Tank.levelSensor 2.5\n"
           "4 OBSERVE Tank.levelSensor 3\n";
}

class HeldInputsTest : public TrackingFixture {};

TEST_F(HeldInputsTest, AStepLineOrASparseInputStillFindsTheStuckValve) {
    std::string withStep = readData("tank-stuck-valve.vas");
    // The STEP at 2.5 goes before the first line at time 3, between the time-2 readings and the
    // time-3 readings.
    withStep.insert(withStep.find("3 OBSERVE"), "2.5 STEP\n");
    for (const std::string& scenario : {withStep, sparseInflowScenario()}) {
        const Result result = run(readData("tank.vam"), readData("tank.vah"), scenario);
        EXPECT_FALSE(result.diagnosis.at("faultless")) << scenario;
        EXPECT_EQ(firstCandidate(result.diagnosis), "Valve:Valve.stuckClosed@2.000000 ") << scenario;
        // Under the default handling no variable may be reported as lost, even though the inflow
        // is given only once.
        EXPECT_EQ(result.trace.find("becomes Unknown"), std::string::npos);
    }
}

TEST_F(HeldInputsTest, UnknownKeepsNothingAndSaysWhenTheStateIsLost) {
    const Result result =
        run(readData("tank.vam"), readData("tank.vah") + "Parameter missingInputs unknown\n", sparseInflowScenario());
    // Unlike the held-input runs, no fault is expected here, and the trace line shows why the
    // level could not be tracked.
    EXPECT_TRUE(result.diagnosis.at("faultless"));
    EXPECT_NE(result.trace.find("Tank.level becomes Unknown\n"), std::string::npos) << result.trace;
}

TEST_F(HeldInputsTest, AnUnknownWordIsRefused) {
    EXPECT_THROW(
        run(readData("tank.vam"), readData("tank.vah") + "Parameter missingInputs forever\n", sparseInflowScenario()),
        std::runtime_error);
}

} // namespace

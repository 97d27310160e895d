#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tools/vexo/ScenarioRun.h"

// Small plants run end to end as `vexo run --json` runs them: a healthy plant is faultless, and the
// same plant with a reading that is truly off is not. Each plant has one weak fault location
// (no equation), so an inconsistency shows as a diagnosis rather than as an error.
namespace {

struct Plant {
    const char* name;
    std::string model;
    std::string harness;
    std::string healthy;
    std::string faulty;
};

struct Outcome {
    nlohmann::json diagnosis;
    std::string trace;
};

std::string temporary(const std::string& plant, const char* extension) {
    // Named by process: ctest runs the tests of this program in parallel processes.
    return ::testing::TempDir() + "/tracking-" + std::to_string(::getpid()) + "-" + plant + extension;
}

Outcome run(const Plant& plant, const std::string& scenario) {
    VexoTools::ScenarioRun::Options options;
    options.model = temporary(plant.name, ".vam");
    options.harness = temporary(plant.name, ".vah");
    options.scenario = temporary(plant.name, ".vas");
    options.trace = temporary(plant.name, ".trace");
    options.json = true;
    std::ofstream(options.model) << plant.model;
    std::ofstream(options.harness) << plant.harness;
    std::ofstream(options.scenario) << scenario;
    std::ostringstream out;
    std::ostringstream err;
    VexoTools::ScenarioRun(options, out, err).execute();
    std::ifstream traceFile(options.trace);
    std::stringstream trace;
    trace << traceFile.rdbuf();
    for (const std::string& file : {options.model, options.harness, options.scenario, options.trace}) {
        std::remove(file.c_str());
    }
    return {nlohmann::json::parse(out.str()), trace.str()};
}

// One line per time t0, t0 + 0.1, ... up to the given step, from the step's index.
std::string everyTenthOfASecond(int steps, const std::function<std::string(int, const std::string&)>& line) {
    std::string text;
    char time[32];
    for (int i = 0; i <= steps; ++i) {
        std::snprintf(time, sizeof time, "%.1f", i / 10.0);
        text += line(i, time);
    }
    return text;
}

const std::string WEAK_FAULT = "Location P.ok P\nLocation P.broken P\n";
const std::string CAN_BREAK = "Transition P.ok P.broken 0.01 UNGUARDED\n";

// y = k x read at SI magnitudes: narrowing x by y / k is rounding, not a fault.
Plant productAtLargeMagnitude() {
    return {"product",
            "Constant P.k Real 0.1\nComponent P\nVariable P.x Real false NONE\nVariable P.y Real false NONE\n" +
                WEAK_FAULT + "Constraint P.y=P.k*P.x P.ok false\n" + CAN_BREAK,
            "Component P ok\nInputVariable P.x\nOutputVariable P.y 0.01\nParameter noiseModel constant\n",
            "0 OBSERVE P.x 98765432.1\n0 OBSERVE P.y 9876543.21\n1 OBSERVE P.x 98765432.1\n1 OBSERVE P.y 9876543.21\n",
            "0 OBSERVE P.x 98765432.1\n0 OBSERVE P.y 9876543.21\n1 OBSERVE P.x 98765432.1\n1 OBSERVE P.y 9876543.3\n"};
}

// c = a + b, all three given, exact in decimal.
Plant sumAtLargeMagnitude() {
    const std::string given = "0 OBSERVE P.a 73090986.4\n0 OBSERVE P.b 99.7\n";
    return {"sum",
            "Component P\nVariable P.a Real false NONE\nVariable P.b Real false NONE\nVariable P.c Real false NONE\n" +
                WEAK_FAULT + "Constraint P.c=P.a+P.b P.ok false\n" + CAN_BREAK,
            "Component P ok\nInputVariable P.a\nInputVariable P.b\nInputVariable P.c\n",
            given + "0 OBSERVE P.c 73091086.1\n", given + "0 OBSERVE P.c 73091086.2\n"};
}

// x' = 1e-7 from x = 1 in steps of 0.1 s: at 100.1 s x is 1.00001.
Plant smallIncrements() {
    const auto scenario = [](const char* lastReading) {
        return everyTenthOfASecond(1001, [](int, const std::string& time) { return time + " STEP\n"; }) +
               "100.1 OBSERVE P.sensor " + lastReading + "\n";
    };
    return {"increments",
            "Constant P.rate Real 1e-7\nComponent P\nVariable P.x Real true NONE\nVariable P.sensor Real false NONE\n" +
                WEAK_FAULT + "Constraint P.xD=P.rate P.ok true\nConstraint P.sensor=P.x NONE true\n" + CAN_BREAK,
            "Component P ok\nOutputVariable P.sensor 0.000001\nStateVariable P.x 1\nParameter noiseModel constant\n",
            scenario("1.00001"), scenario("1.0")};
}

// Percentage noise on a value that is 0.
Plant percentageNearZero() {
    return {"zero",
            "Component P\nVariable P.x Real false NONE\nVariable P.y Real false NONE\n" + WEAK_FAULT +
                "Constraint P.y=P.x P.ok true\n" + CAN_BREAK,
            "Component P ok\nInputVariable P.x\nOutputVariable P.y 0.05\n", "0 OBSERVE P.x 0\n0 OBSERVE P.y 0.0001\n",
            "0 OBSERVE P.x 0\n0 OBSERVE P.y 0.01\n"};
}

// x' = -0.1 x from 1, read to four decimals with 0.1 % noise: the reading's resolution dominates
// as x decays towards 0. The faulty run reads twice the value from 30 s on.
Plant decayToZero() {
    const auto scenario = [](bool faulty) {
        return everyTenthOfASecond(600, [faulty](int i, const std::string& time) {
            const double scale = faulty && i >= 300 ? 2.0 : 1.0;
            char reading[64];
            std::snprintf(reading, sizeof reading, "%.4f", scale * std::pow(0.99, i));
            return time + " OBSERVE P.sensor " + reading + "\n";
        });
    };
    return {"decay",
            "Constant P.decay Real -0.1\nComponent P\nVariable P.x Real true NONE\n"
            "Variable P.sensor Real false NONE\n" +
                WEAK_FAULT + "Constraint P.xD=P.decay*P.x P.ok true\nConstraint P.sensor=P.x NONE true\n" + CAN_BREAK,
            "Component P ok\nOutputVariable P.sensor 0.001\nStateVariable P.x 1\n", scenario(false), scenario(true)};
}

// The heated room of the modelling guide, with its variables of the given type and its power.
std::string heaterModel(const char* type, const char* power) {
    return std::string("Constant Room.ambient Real 10\nConstant Room.loss Real 0.1\nConstant Heater.power ") + power +
           "\nConstant Heater.limit Real 30\nComponent Room\nComponent Heater\nCommand Heater.cmdOn\n"
           "Command Heater.cmdOff\nVariable Room.temp " +
           type + " true NONE\nVariable Room.heat " + type + " false NONE\nVariable Room.thermometer " + type +
           " false NONE\nLocation Heater.off Heater\nLocation Heater.on Heater\nLocation Heater.failedOff Heater\n"
           "Location Heater.broken Heater\n"
           "Constraint Room.tempD=Room.heat-Room.loss*(Room.temp-Room.ambient) NONE true\n"
           "Constraint Room.thermometer=Room.temp NONE true\nConstraint Room.heat=0 Heater.off true\n"
           "Constraint Room.heat=Heater.power Heater.on true\nConstraint Room.heat=0 Heater.failedOff true\n"
           "Transition Heater.off Heater.on 1 Heater.cmdOn\nTransition Heater.on Heater.off 1 Heater.cmdOff\n"
           "Transition Heater.on Heater.off 1 Room.temp>=Heater.limit Room.temp=" +
           (type == std::string("Interval") ? "[30,30]" : "30") +
           "\n"
           "Transition Heater.on Heater.failedOff 0.01 UNGUARDED\nTransition Heater.on Heater.broken 0.001 UNGUARDED\n";
}

const char* const HEATER_HARNESS = "Component Heater off\nOutputVariable Room.thermometer 0.2\n"
                                   "StateVariable Room.temp 20 0.01\nParameter maximumCandidateCount 2\n"
                                   "Parameter noiseModel constant\n";

std::string heaterReadings(const char* atTwo, const char* atThree) {
    return std::string("0 COMMAND Heater.cmdOn\n0 OBSERVE Room.thermometer 20\n1 OBSERVE Room.thermometer 20\n") +
           "2 OBSERVE Room.thermometer " + atTwo + "\n3 OBSERVE Room.thermometer " + atThree + "\n";
}

// Interval variables: a point prediction of 20 against 20.1 is within the sensor's 0.2.
Plant intervalHeater() {
    return {"interval-heater", heaterModel("Interval", "Real 1"), HEATER_HARNESS, heaterReadings("20.1", "19.9"),
            heaterReadings("20", "19")};
}

// A Real model whose power is only known within [0.9, 1.1]: the temperature is predicted as a range.
Plant powerRange() {
    return {"power-range", heaterModel("Real", "Interval 0.9 1.1"), HEATER_HARNESS, heaterReadings("20.1", "19.9"),
            heaterReadings("35", "-40")};
}

// x' = 1e308 from 1e308, x read directly: x overflows to infinity at the first step.
Plant overflow() {
    return {"overflow",
            "Constant P.rate Real 1e308\nComponent P\nVariable P.x Real true NONE\n" + WEAK_FAULT +
                "Constraint P.xD=P.rate P.ok true\n" + CAN_BREAK,
            "Component P ok\nOutputVariable P.x 0.05\nStateVariable P.x 1e308\n", "0 OBSERVE P.x 1e308\n",
            "0 OBSERVE P.x 1e308\n1 OBSERVE P.x 1e308\n"};
}

TEST(TrackingSoundness, HealthyPlantsAreFaultlessAndFaultyOnesAreNot) {
    const Plant plants[] = {
        productAtLargeMagnitude(), sumAtLargeMagnitude(), smallIncrements(), percentageNearZero(), decayToZero(),
        intervalHeater(),          powerRange(),          overflow()};
    for (const Plant& plant : plants) {
        const Outcome healthy = run(plant, plant.healthy);
        EXPECT_TRUE(healthy.diagnosis.at("faultless")) << plant.name << "\n" << healthy.diagnosis.dump(1);
        const Outcome faulty = run(plant, plant.faulty);
        EXPECT_FALSE(faulty.diagnosis.at("faultless")) << plant.name << "\n" << faulty.diagnosis.dump(1);
    }
}

// Only the weak fault explains readings outside the predicted power range, and the trace shows
// the range the readings were compared with.
TEST(TrackingSoundness, ReadingsOutsideAPredictedRangeBlameTheWeakFault) {
    const Outcome faulty = run(powerRange(), powerRange().faulty);
    const auto& faults = faulty.diagnosis.at("candidates").at(0).at("faults");
    ASSERT_EQ(faults.size(), 1u) << faulty.diagnosis.dump(1);
    EXPECT_EQ(faults[0].at("to"), "Heater.broken");
    EXPECT_NE(faulty.trace.find("         Predicted = [19.9,20.1]\n"), std::string::npos) << faulty.trace;
}

TEST(TrackingSoundness, ANonFinitePredictionIsAnInconsistencyOfItsOwn) {
    const Outcome faulty = run(overflow(), overflow().faulty);
    EXPECT_NE(faulty.trace.find("         Predicted = inf\n         Observed  = 1e+308\n"
                                "         INCONSISTENT - Prediction is not a finite number\n"),
              std::string::npos)
        << faulty.trace;
}

} // namespace

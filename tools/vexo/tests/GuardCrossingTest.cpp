#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "tools/vexo/tests/TrackingFixture.h"

namespace {

// Heater on until T >= 22, off until T <= 18; the heater may break, leaving it off for good.
const char* const THERMOSTAT = "Constant Room.heat Real 2\n"
                               "Constant Room.loss Real 0.1\n"
                               "Constant Room.ambient Real 10\n"
                               "Component Room\n"
                               "Variable Room.T Real true NONE\n"
                               "Variable Room.sensor Real false NONE\n"
                               "Location Room.heating Room\n"
                               "Location Room.resting Room\n"
                               "Location Room.broken Room\n"
                               "Constraint Room.TD=Room.heat-Room.loss*(Room.T-Room.ambient) Room.heating true\n"
                               "Constraint Room.TD=Room.loss*(Room.ambient-Room.T) Room.resting true\n"
                               "Constraint Room.TD=Room.loss*(Room.ambient-Room.T) Room.broken true\n"
                               "Constraint Room.sensor=Room.T NONE true\n"
                               "Transition Room.heating Room.resting 1 Room.T>=22\n"
                               "Transition Room.resting Room.heating 1 Room.T<=18\n"
                               "Transition Room.heating Room.broken 0.01 UNGUARDED\n";

// The exact thermostat from 20 degrees heating: it rises to 22, falls to 18, and so on.
double thermostat(double t) {
    const double rise = 10.0 * std::log(12.0 / 8.0); // 18 to 22 while heating
    const double fall = 10.0 * std::log(12.0 / 8.0); // 22 to 18 while resting
    const double first = 10.0 * std::log(10.0 / 8.0);
    if (t < first) {
        return 30.0 - 10.0 * std::exp(-0.1 * t);
    }
    const double phase = std::fmod(t - first, rise + fall);
    if (phase < fall) {
        return 10.0 + 12.0 * std::exp(-0.1 * phase);
    }
    return 30.0 - 12.0 * std::exp(-0.1 * (phase - fall));
}

// x' = 1 and x >= 5 resets x to 0, flipping between two equal modes; x may stick.
const char* const SAWTOOTH = "Component Saw\n"
                             "Variable Saw.x Real true NONE\n"
                             "Variable Saw.sensor Real false NONE\n"
                             "Location Saw.up Saw\n"
                             "Location Saw.upAgain Saw\n"
                             "Location Saw.stuck Saw\n"
                             "Constraint Saw.xD=1 Saw.up true\n"
                             "Constraint Saw.xD=1 Saw.upAgain true\n"
                             "Constraint Saw.xD=0 Saw.stuck true\n"
                             "Constraint Saw.sensor=Saw.x NONE true\n"
                             "Transition Saw.up Saw.upAgain 1 Saw.x>=5 Saw.x=0\n"
                             "Transition Saw.upAgain Saw.up 1 Saw.x>=5 Saw.x=0\n"
                             "Transition Saw.up Saw.stuck 0.01 UNGUARDED\n"
                             "Transition Saw.upAgain Saw.stuck 0.01 UNGUARDED\n";

std::string scenario(const char* sensor, const std::function<double(double)>& plant, double dt, double end) {
    std::ostringstream text;
    text.precision(10);
    const auto steps = static_cast<long>(std::lround(end / dt));
    for (long i = 0; i <= steps; ++i) {
        const double t = static_cast<double>(i) * dt;
        text << t << " OBSERVE " << sensor << ' ' << plant(t) << '\n';
    }
    return text.str();
}

std::string harness(const char* component, const char* location, const char* state, double initial, const char* sensor,
                    double noise, const char* integrator) {
    std::ostringstream text;
    text << "Component " << component << ' ' << location << "\n"
         << "OutputVariable " << sensor << ' ' << noise << "\n"
         << "StateVariable " << state << ' ' << initial << " 0.01\n"
         << "Parameter maximumCandidateCount 1\n"
         << "Parameter noiseModel constant\n"
         << "Parameter integrator " << integrator << "\n";
    return text.str();
}

// Readings within +-0.15 of the plant, from a fixed pseudo-random sequence.
std::function<double(double)> noisy(const std::function<double(double)>& plant) {
    auto state = std::make_shared<std::uint32_t>(12345u);
    return [plant, state](double t) {
        *state = *state * 1664525u + 1013904223u;
        return plant(t) + 0.3 * (static_cast<double>(*state) / 4294967296.0 - 0.5);
    };
}

class GuardCrossingTest : public TrackingFixture {};

TEST_F(GuardCrossingTest, AHealthyThermostatSwitchesWhereItsGuardIsCrossed) {
    for (const char* integrator : {"euler", "runge-kutta"}) {
        for (double dt : {0.1, 0.02}) {
            const Result result =
                run(THERMOSTAT, harness("Room", "heating", "Room.T", 20, "Room.sensor", 0.3, integrator),
                    scenario("Room.sensor", thermostat, dt, 20));
            EXPECT_TRUE(result.diagnosis.at("faultless"))
                << integrator << " dt " << dt << ": " << firstCandidate(result.diagnosis);
        }
    }
}

// Five thousand steps, some sixty switchings. Euler's own truncation error grows past the noise
// over such a run of an unobserved prediction, so the long run is held to Runge-Kutta.
TEST_F(GuardCrossingTest, ALongNoisyHealthyRunRaisesNoAlarmWithAnyFilter) {
    const std::string readings = scenario("Room.sensor", noisy(thermostat), 0.1, 500);
    for (const char* filter : {"constraints", "solvedconstraints", "equationsystem", "kalmanfilter"}) {
        const Result result = run(THERMOSTAT,
                                  harness("Room", "heating", "Room.T", 20, "Room.sensor", 0.3, "runge-kutta") +
                                      "Parameter filterType " + filter + "\n",
                                  readings);
        EXPECT_TRUE(result.diagnosis.at("faultless")) << filter << ": " << firstCandidate(result.diagnosis);
    }
}

TEST_F(GuardCrossingTest, ABrokenHeaterIsStillFound) {
    const auto broken = [](double t) {
        return t < 1.0 ? thermostat(t) : 10.0 + (thermostat(1.0) - 10.0) * std::exp(-0.1 * (t - 1.0));
    };
    const Result result = run(THERMOSTAT, harness("Room", "heating", "Room.T", 20, "Room.sensor", 0.3, "euler"),
                              scenario("Room.sensor", broken, 0.1, 10));
    EXPECT_FALSE(result.diagnosis.at("faultless"));
    EXPECT_NE(firstCandidate(result.diagnosis).find("Room:Room.broken@"), std::string::npos);
}

TEST_F(GuardCrossingTest, ASawtoothKeepsItsResetsWithEitherIntegrator) {
    const auto saw = [](double t) { return std::fmod(t, 5.0); };
    for (const char* integrator : {"euler", "runge-kutta"}) {
        const Result result = run(SAWTOOTH, harness("Saw", "up", "Saw.x", 0, "Saw.sensor", 0.05, integrator),
                                  scenario("Saw.sensor", saw, 0.3, 14.7));
        EXPECT_TRUE(result.diagnosis.at("faultless")) << integrator << ": " << firstCandidate(result.diagnosis);
    }
}

} // namespace

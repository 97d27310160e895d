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

class GuardCrossingTest : public TrackingFixture {
protected:
    // A long run writes no trace: the trace would hold every step.
    nlohmann::json runUntraced(const std::string& model, const std::string& harness, const std::string& scenario) {
        VexoTools::ScenarioRun::Options options;
        options.model = write("plant.vam", model);
        options.harness = write("plant.vah", harness);
        options.scenario = write("plant.vas", scenario);
        options.json = true;
        std::ostringstream out;
        std::ostringstream err;
        VexoTools::ScenarioRun(options, out, err).execute();
        EXPECT_EQ(err.str(), "");
        return nlohmann::json::parse(out.str());
    }
};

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

// The thermostat as the engine integrates it: a step of the integrator in the current mode; when
// the step crosses the mode's guard, the crossing is placed on the straight path between the step's
// ends and the rest of the step is integrated in the new mode.
class IntegratedThermostat {
public:
    IntegratedThermostat(bool rungeKutta, double dt) : m_rungeKutta(rungeKutta), m_dt(dt) {}

    double temperature() const { return m_temperature; }

    void step() {
        const double end = advance(m_temperature, m_heating, m_dt);
        const double bound = m_heating ? 22.0 : 18.0;
        if (m_heating ? end < bound : end > bound) {
            m_temperature = end;
            return;
        }
        const double fraction = (bound - m_temperature) / (end - m_temperature);
        m_heating = !m_heating;
        m_temperature = advance(bound, m_heating, (1.0 - fraction) * m_dt);
    }

private:
    static double rate(double t, bool heating) { return (heating ? 2.0 : 0.0) - 0.1 * (t - 10.0); }

    double advance(double t, bool heating, double h) const {
        const double k1 = rate(t, heating);
        if (!m_rungeKutta) {
            return t + h * k1;
        }
        const double k2 = rate(t + h / 2 * k1, heating);
        const double k3 = rate(t + h / 2 * k2, heating);
        const double k4 = rate(t + h * k3, heating);
        return t + h / 6 * (k1 + 2 * k2 + 2 * k3 + k4);
    }

    const bool m_rungeKutta;
    const double m_dt;
    double m_temperature = 20.0;
    bool m_heating = true;
};

// Readings of the integrated thermostat within +-0.15, from a fixed pseudo-random sequence.
std::string integratedReadings(const char* integrator, double dt, long steps) {
    IntegratedThermostat plant(std::string(integrator) == "runge-kutta", dt);
    std::uint32_t state = 12345u;
    std::ostringstream text;
    text.precision(10);
    for (long i = 0; i <= steps; ++i) {
        state = state * 1664525u + 1013904223u;
        const double noise = 0.3 * (static_cast<double>(state) / 4294967296.0 - 0.5);
        text << static_cast<double>(i) * dt << " OBSERVE Room.sensor " << plant.temperature() + noise << '\n';
        plant.step();
    }
    return text.str();
}

// A hundred thousand steps of 0.1 s, some 1200 switchings, with every filter and both integrators.
// The readings come from the plant integrated as the engine integrates it: over such a run the
// prediction is never corrected by a reading, and any integrator's own error shifts the phase of
// the switching a little at each cycle, without bound (Euler's by some 0.04 s a cycle here, so
// readings of the exact plant are flagged after some 30 s). What must hold is that noise within the
// harness figure, rounding and the guard crossings raise no alarm. The history is bounded, as a
// user would bound it on a long run. Under sanitizers the run is a tenth as long, to keep the
// test's time reasonable.
struct LongRun {
    const char* integrator;
    const char* filter;
};

class LongHealthyRunTest : public GuardCrossingTest, public ::testing::WithParamInterface<LongRun> {};

TEST_P(LongHealthyRunTest, RaisesNoAlarm) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    constexpr long STEPS = 10000;
#else
    constexpr long STEPS = 100000;
#endif
    const LongRun& c = GetParam();
    const nlohmann::json diagnosis =
        runUntraced(THERMOSTAT,
                    harness("Room", "heating", "Room.T", 20, "Room.sensor", 0.3, c.integrator) +
                        "Parameter historyTime 10\nParameter filterType " + c.filter + "\n",
                    integratedReadings(c.integrator, 0.1, STEPS));
    EXPECT_TRUE(diagnosis.at("faultless")) << firstCandidate(diagnosis);
}

INSTANTIATE_TEST_SUITE_P(EveryFilterAndIntegrator, LongHealthyRunTest,
                         ::testing::Values(LongRun{"euler", "constraints"}, LongRun{"euler", "solvedconstraints"},
                                           LongRun{"euler", "equationsystem"}, LongRun{"euler", "kalmanfilter"},
                                           LongRun{"runge-kutta", "constraints"},
                                           LongRun{"runge-kutta", "solvedconstraints"},
                                           LongRun{"runge-kutta", "equationsystem"},
                                           LongRun{"runge-kutta", "kalmanfilter"}),
                         [](const ::testing::TestParamInfo<LongRun>& info) {
                             std::string name = std::string(info.param.integrator) + "_" + info.param.filter;
                             for (char& ch : name) {
                                 if (ch == '-') {
                                     ch = '_';
                                 }
                             }
                             return name;
                         });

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

/*
 * Runs a first-order filling tank through the Kalman filter with repeatable noisy readings and
 * checks that the kalmanThreshold parameter decides between a faultless run and a failed one. It
 * also loads a two-variable model directly through the Reader. That run checks that each output
 * and state keeps its own noise in the model's covariance in partition order, that the state error
 * covariance starts at kalmanInitialCovariance, and that the harness writer writes these values
 * back. Negative or non-numeric Kalman parameters must be refused. The Parameters instance is
 * reset in TearDown and between the cases that share a test.
 */
#include <cmath>
#include <cstdint>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "loading/ConstraintParserState.h"
#include "loading/Parameters.h"
#include "loading/Reader.h"
#include "model/HybridState.h"
#include "model/SystemModel.h"
#include "model/Variable.h"
#include "tools/vexo/HarnessWriter.h"
#include "tools/vexo/tests/TrackingFixture.h"

namespace {

// x' = 1 - 0.5 x seen through y = x; a leak may halve the inflow.
const char* const FILLING = "Constant Tank.rate Real 0.5\n"
                            "Component Tank\n"
                            "Variable Tank.x Real true NONE\n"
                            "Variable Tank.y Real false NONE\n"
                            "Location Tank.ok Tank\n"
                            "Location Tank.leak Tank\n"
                            "Constraint Tank.xD=1-Tank.rate*Tank.x Tank.ok true\n"
                            "Constraint Tank.xD=0.5-Tank.rate*Tank.x Tank.leak true\n"
                            "Constraint Tank.y=Tank.x NONE true\n"
                            "Transition Tank.ok Tank.leak 0.01 UNGUARDED\n";

// The exact plant from 0, read within +-0.03, 30 s at steps of 0.1 s.
std::string fillingReadings() {
    std::ostringstream text;
    text.precision(10);
    // A linear congruential sequence with a fixed seed gives the same noise on every run; dividing
    // the state by 2^32 maps it into [0, 1), so the noise lies in [-0.03, 0.03).
    std::uint32_t state = 2024u;
    for (int i = 0; i <= 300; ++i) {
        const double t = i * 0.1;
        state = state * 1664525u + 1013904223u;
        const double noise = 0.06 * (static_cast<double>(state) / 4294967296.0 - 0.5);
        // 2(1 - e^(-t/2)) solves x' = 1 - 0.5x from x = 0: at t = 0 it gives 0, and it tends to 2,
        // where inflow and outflow balance.
        text << t << " OBSERVE Tank.y " << 2.0 * (1.0 - std::exp(-0.5 * t)) + noise << '\n';
    }
    return text.str();
}

// A precise sensor (variance 1e-3) and a process known only to within a variance of 1 per second.
std::string fillingHarness(const char* integrator, const std::string& more) {
    // The last number on the StateVariable line is the process noise named above; `more` is
    // appended after everything else, so a case can add its threshold line.
    return std::string("Component Tank Tank.ok\n"
                       "OutputVariable Tank.y 0.001\n"
                       "StateVariable Tank.x 0 1\n"
                       "Parameter maximumCandidateCount 1\n"
                       "Parameter noiseModel constant\n"
                       "Parameter filterType kalmanfilter\n"
                       "Parameter kalmanMeasurementUpdate true\n"
                       "Parameter integrator ") +
           integrator + "\n" + more;
}

class KalmanRunTest : public TrackingFixture {
protected:
    void TearDown() override {
        // Parameters is one process-wide instance, so the filter type and Kalman settings read
        // from one harness would otherwise carry over into the next test.
        VexoParameters::Parameters::getInstance().reset();
        TrackingFixture::TearDown();
    }
};

struct ThresholdCase {
    const char* name;
    const char* integrator;
    const char* parameter;
    bool faultless;
};

class KalmanThresholdTest : public KalmanRunTest, public ::testing::WithParamInterface<ThresholdCase> {};

// The sensor variance 1e-3 weighs the readings; compared within it, readings off by up to 0.03
// leave no candidate standing, within a threshold of 0.1 they are no fault.
TEST_P(KalmanThresholdTest, AHealthyPlantWithAPreciseSensorIsTrackedWithoutFault) {
    const ThresholdCase& c = GetParam();
    // Starts false, so a run that throws counts as not faultless and passes the final check only
    // when the case expects a fault.
    bool faultless = false;
    try {
        const Result result = run(FILLING, fillingHarness(c.integrator, c.parameter), fillingReadings());
        faultless = result.diagnosis.at("faultless").get<bool>();
        // A diagnosis that passes must also leave no non-finite number in the trace.
        EXPECT_EQ(result.trace.find("not a finite number"), std::string::npos);
    } catch (const std::exception& error) {
        // A thrown error is accepted only for a case that expects a fault, such as a run that
        // leaves no candidate.
        EXPECT_FALSE(c.faultless) << error.what();
    }
    EXPECT_EQ(faultless, c.faultless);
}

// The third case sets no kalmanThreshold, so the readings are judged by the sensor variance alone,
// which the 0.03 noise exceeds.
INSTANTIATE_TEST_SUITE_P(
    Runs, KalmanThresholdTest,
    ::testing::Values(ThresholdCase{"EulerWithinThreshold", "euler", "Parameter kalmanThreshold 0.1\n", true},
                      ThresholdCase{"RungeKuttaWithinThreshold", "runge-kutta", "Parameter kalmanThreshold 0.1\n",
                                    true},
                      ThresholdCase{"EulerWithinTheSensorVariance", "euler", "", false}),
    [](const ::testing::TestParamInfo<ThresholdCase>& info) { return std::string(info.param.name); });

// Two outputs and two states declared in the harness in the reverse of the model's order.
const char* const PAIR = "Component Pair\n"
                         "Variable Pair.a Real true NONE\n"
                         "Variable Pair.b Real true NONE\n"
                         "Variable Pair.ya Real false NONE\n"
                         "Variable Pair.yb Real false NONE\n"
                         "Location Pair.on Pair\n"
                         "Constraint Pair.aD=-1*Pair.a Pair.on true\n"
                         "Constraint Pair.bD=-2*Pair.b Pair.on true\n"
                         "Constraint Pair.ya=Pair.a NONE true\n"
                         "Constraint Pair.yb=Pair.b NONE true\n";

// Lists yb before ya and b before a. With the distinct values 0.5 against 0.25 and 0.3 against
// 0.7, noise placed by harness order would land on the wrong diagonal entry.
const char* const PAIR_HARNESS = "Component Pair Pair.on\n"
                                 "OutputVariable Pair.yb 0.5\n"
                                 "OutputVariable Pair.ya 0.25\n"
                                 "StateVariable Pair.b 1 0.3\n"
                                 "StateVariable Pair.a 1 0.7\n"
                                 "Parameter filterType kalmanfilter\n"
                                 "Parameter kalmanInitialCovariance 0.04\n"
                                 "Parameter kalmanThreshold 0.2\n";

TEST_F(KalmanRunTest, EachVariableGetsItsOwnNoiseAndTheRunItsInitialCovariance) {
    VexoSystemModel::SystemModel model;
    VexoReaders::Reader reader;
    VexoLoaders_Impl::initializeParsing();
    ASSERT_TRUE(reader.readModel(model, write("plant.vam", PAIR)));
    std::unique_ptr<VexoSystemModel::HybridState> state(
        reader.initializeModel(model, write("plant.vah", PAIR_HARNESS)));
    ASSERT_TRUE(state) << reader.getErrorMessage();
    // The partition follows the model's order, so entry (i, i) of each noise matrix must match the
    // variable at index i, whatever order the harness used.
    const auto& partition = model.getVariablePartition();
    const auto& covariance = model.getCovariance();
    for (std::size_t i = 0; i < partition.outputs.size(); ++i) {
        EXPECT_EQ(covariance.getSensorNoise()(i, i), partition.outputs[i]->getSensorNoise()) << i;
    }
    for (std::size_t i = 0; i < partition.states.size(); ++i) {
        EXPECT_EQ(covariance.getProcessNoise()(i, i), partition.states[i]->getProcessNoise()) << i;
        // Every state's initial error variance is the run-wide 0.04, not that state's process
        // noise.
        EXPECT_EQ(state->getStateErrorCovariance()(i, i), 0.04) << i;
    }
    std::ostringstream written;
    // Writing the harness back must reproduce each output's own noise and both Kalman parameters;
    // only their presence is checked, not their order.
    VexoWriters::HarnessWriter(model, *state).writeAscii(written);
    for (const char* line : {"OutputVariable Pair.ya 0.25\n", "OutputVariable Pair.yb 0.5\n",
                             "Parameter kalmanInitialCovariance 0.04\n", "Parameter kalmanThreshold 0.2\n"}) {
        EXPECT_NE(written.str().find(line), std::string::npos) << line << written.str();
    }
}

TEST_F(KalmanRunTest, TheNewParametersRefuseWhatIsNotANonNegativeNumber) {
    // Two negative values, a word and nan. Each must make initializeModel return null with an
    // error naming the Kalman parameters.
    for (const char* line : {"Parameter kalmanInitialCovariance -1\n", "Parameter kalmanInitialCovariance lots\n",
                             "Parameter kalmanThreshold -0.5\n", "Parameter kalmanThreshold nan\n"}) {
        VexoSystemModel::SystemModel model;
        VexoReaders::Reader reader;
        VexoLoaders_Impl::initializeParsing();
        ASSERT_TRUE(reader.readModel(model, write("plant.vam", PAIR)));
        std::unique_ptr<VexoSystemModel::HybridState> state(
            reader.initializeModel(model, write("plant.vah", std::string(PAIR_HARNESS) + line)));
        EXPECT_FALSE(state) << line;
        EXPECT_NE(reader.getErrorMessage().find("Invalid value for Kalman"), std::string::npos)
            << reader.getErrorMessage();
        // This loop runs inside one test, and TearDown runs only after the loop, so the reset is
        // needed here before the next case.
        VexoParameters::Parameters::getInstance().reset();
    }
}

} // namespace

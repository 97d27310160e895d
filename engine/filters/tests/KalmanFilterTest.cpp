#include <cmath>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "filters/FilterFactory.h"
#include "filters/KalmanFilter.h"
#include "filters/tests/StateSpaceFixture.h"
#include "loading/ParameterSetter.h"
#include "model/Covariance.h"

namespace {

using VexoFilters_Impl::KalmanFilter;
using VexoMatrix::SquareMatrix;
using VexoParameters::Parameters;

SquareMatrix diagonal(std::initializer_list<double> entries) {
    SquareMatrix m(entries.size());
    std::uint64_t i = 0;
    for (double entry : entries) {
        m(i, i) = entry;
        ++i;
    }
    return m;
}

// x' = -2 x observed through y = 3 x + 1; z = x is an output that may go unobserved.
class KalmanFilterTest : public StateSpaceFixture {
protected:
    KalmanFilterTest() {
        declare({"x"}, true);
        outputs({"y", "z"});
        constrain("xD = -2 * x");
        constrain("y = 3 * x + 1");
        constrain("z = x");
        setSensorNoise(0.25, 0.7);
    }

    void setSensorNoise(double y, double z) {
        model->setCovariance(new VexoSystemModel::Covariance(diagonal({0.1}), diagonal({y, z})));
    }

    // The first step of a run (no length) at x = 1 from a state whose covariance is P = 0.5.
    HybridState stepWithCovariance(KalmanFilter& filter, const Readings& observed) {
        HybridState state = stateIn(on, {{"x", 1.0}});
        state.setStateErrorCovariance(diagonal({0.5}));
        step(filter, 0.0, 0.0, state, *telemetry({}, observed));
        return state;
    }
};

TEST_F(KalmanFilterTest, CovarianceIsCarriedOverEachStepThroughTheHybridState) {
    KalmanFilter filter(*model);
    EXPECT_EQ(filter.getStateErrorCovariance(), diagonal({0.0}));
    HybridState state = stepWithCovariance(filter, {{"y", 4.5}});
    EXPECT_EQ(state.getStateErrorCovariance(), diagonal({0.5})) << "no update unless asked for, no step to carry over";
    EXPECT_EQ(magnitude(state.getDerivativeValue(variable("x"))), -2.0);
    // P = exp(-2 dt) P exp(-2 dt) + Q dt.
    step(filter, 0.25, 0.25, state, *telemetry({}, {{"y", 4.5}}));
    EXPECT_NEAR(state.getStateErrorCovariance()(0, 0), std::exp(-1.0) * 0.5 + 0.1 * 0.25, 1e-12);
    EXPECT_EQ(magnitude(state.getValue(variable("x"))), 0.5) << "Euler's step, uncorrected";
}

// The corrected state against the information form of the update: 1/P+ = 1/P + sum h^2/r and
// x+ = x + P+ sum h (observed - predicted)/r over the outputs that take part.
struct UpdateCase {
    const char* name;
    std::vector<std::pair<const char*, double>> observed;
    double noiseOfZ;
    double information;   // sum h^2 / r
    double weightedError; // sum h (observed - predicted) / r
};

class KalmanUpdateTest : public KalmanFilterTest, public ::testing::WithParamInterface<UpdateCase> {};

TEST_P(KalmanUpdateTest, CorrectsTheStateWithTheOutputsThatTakePart) {
    const UpdateCase& c = GetParam();
    Parameters::getInstance().setKalmanMeasurementUpdate(true);
    setSensorNoise(0.25, c.noiseOfZ);
    KalmanFilter filter(*model);
    const HybridState state = stepWithCovariance(filter, c.observed);
    const double covariance = 1.0 / (1.0 / 0.5 + c.information);
    const double x = 1.0 + covariance * c.weightedError;
    EXPECT_NEAR(state.getStateErrorCovariance()(0, 0), covariance, 1e-12);
    EXPECT_NEAR(magnitude(state.getValue(variable("x"))), x, 1e-12);
    EXPECT_NEAR(magnitude(state.getDerivativeValue(variable("x"))), -2.0 * x, 1e-12) << "follows the state";
    EXPECT_EQ(valueOf("y"), 4.0) << "the outputs stay predictions";
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, KalmanUpdateTest,
    ::testing::Values(
        UpdateCase{"NoneObserved", {}, 0.7, 0.0, 0.0},
        UpdateCase{"OneObserved", {{"y", 4.5}}, 0.7, 9.0 / 0.25, 3.0 * 0.5 / 0.25},
        UpdateCase{"BothObserved", {{"y", 4.5}, {"z", 1.7}}, 0.7, 9.0 / 0.25 + 1.0 / 0.7, 3.0 * 0.5 / 0.25 + 0.7 / 0.7},
        // An output of noise 0 cannot weigh its reading; the other output still corrects.
        UpdateCase{"NoiselessOutputLeftOut", {{"y", 4.5}, {"z", 1.7}}, 0.0, 9.0 / 0.25, 3.0 * 0.5 / 0.25}),
    [](const ::testing::TestParamInfo<UpdateCase>& info) { return std::string(info.param.name); });

TEST_F(KalmanFilterTest, HarnessKeywordSwitchesTheUpdate) {
    VexoParameters::ParameterSetter::dispatchOnParameterName("KalmanMeasurementUpdate", "true", *model);
    EXPECT_TRUE(Parameters::getInstance().isKalmanMeasurementUpdate());
    EXPECT_FALSE(Parameters::getInstance().areValuesDefault());
    VexoParameters::ParameterSetter::dispatchOnParameterName("kalmanmeasurementupdate", "false", *model);
    EXPECT_FALSE(Parameters::getInstance().isKalmanMeasurementUpdate());
    EXPECT_THROW(VexoParameters::ParameterSetter::dispatchOnParameterName("KalmanMeasurementUpdate", "often", *model),
                 std::runtime_error);
}

// x' = -0.1 x + u with u = 1, observed as y = x with noise of deviation 0.5; the filter starts at
// x = 4 with variance 1 while the truth starts at 0.
class KalmanTrackingTest : public StateSpaceFixture {
protected:
    static constexpr double DT = 0.1;
    static constexpr int STEPS = 300;
    static constexpr double NOISE = 0.5;

    KalmanTrackingTest() {
        declare({"x"}, true);
        inputs({"u"});
        outputs({"y"});
        constrain("xD = -0.1 * x + u");
        constrain("y = x");
        model->setCovariance(new VexoSystemModel::Covariance(diagonal({0.05}), diagonal({NOISE * NOISE})));
    }

    static double truth(double t) { return 10.0 * (1.0 - std::exp(-0.1 * t)); }

    // Root mean square distance of the predicted output from the noise-free truth.
    double residualRms(bool update) {
        Parameters::getInstance().setKalmanMeasurementUpdate(update);
        std::mt19937 generator(20240611);
        std::normal_distribution<double> noise(0.0, NOISE);
        KalmanFilter filter(*model);
        HybridState state = stateIn(on, {{"x", 4.0}});
        // The start is known to be uncertain.
        state.setStateErrorCovariance(diagonal({1.0}));
        double sum = 0.0;
        for (int i = 0; i <= STEPS; ++i) {
            const double t = i * DT;
            step(filter, t, i == 0 ? 0.0 : DT, state, *telemetry({{"u", 1.0}}, {{"y", truth(t) + noise(generator)}}));
            const double residual = valueOf("y") - truth(t);
            sum += residual * residual;
        }
        return std::sqrt(sum / (STEPS + 1));
    }
};

TEST_F(KalmanTrackingTest, MeasurementUpdateTracksTheTruthBetterThanPredictionAlone) {
    const double predictionOnly = residualRms(false);
    const double corrected = residualRms(true);
    // Prediction alone keeps the initial error 4 exp(-0.1 t): an RMS near 1.5 over 30 time units.
    EXPECT_GT(predictionOnly, 1.2);
    EXPECT_LT(corrected, 0.6 * predictionOnly) << corrected << " against " << predictionOnly;
    EXPECT_LT(corrected, NOISE) << "better than the raw readings";
}

// A damped oscillator observed through its position with a sensor far more precise than the process
// is known: the gain is near its largest, where an Euler-integrated covariance left P negative and
// then NaN within ten steps.
class KalmanStabilityTest : public StateSpaceFixture {
protected:
    KalmanStabilityTest() {
        declare({"p", "v"}, true);
        outputs({"y"});
        constrain("pD = v");
        constrain("vD = -1 * p - 0.5 * v");
        constrain("y = p");
    }
};

TEST_F(KalmanStabilityTest, CovarianceStaysFiniteSymmetricAndPositiveOverTenThousandSteps) {
    Parameters::getInstance().setKalmanMeasurementUpdate(true);
    for (const double sensorNoise : {1e-3, 1e-6}) {
        SCOPED_TRACE(sensorNoise);
        model->setCovariance(new VexoSystemModel::Covariance(diagonal({1.0, 1.0}), diagonal({sensorNoise})));
        KalmanFilter filter(*model);
        HybridState state = stateIn(on, {{"p", 1.0}, {"v", 0.0}});
        constexpr double DT = 0.1;
        for (int i = 0; i <= 10000; ++i) {
            const double t = i * DT;
            // The plant rests at 0 while the filter starts at 1.
            step(filter, t, i == 0 ? 0.0 : DT, state, *telemetry({}, {{"y", 0.0}}));
            const SquareMatrix& p = state.getStateErrorCovariance();
            const bool finite = std::isfinite(p(0, 0)) && std::isfinite(p(0, 1)) && std::isfinite(p(1, 1));
            const bool positive = p(0, 0) >= 0.0 && p(1, 1) >= 0.0 && p(0, 0) * p(1, 1) - p(0, 1) * p(0, 1) >= -1e-12;
            ASSERT_TRUE(finite && positive && p(0, 1) == p(1, 0)) << "step " << i << "\n" << p;
        }
        EXPECT_NEAR(magnitude(state.getValue(variable("p"))), 0.0, 1e-6) << "tracks the plant";
    }
}

} // namespace

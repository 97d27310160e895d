#include <cmath>
#include <random>
#include <stdexcept>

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
        model->setCovariance(new VexoSystemModel::Covariance(diagonal({0.1}), diagonal({0.25, 0.7})));
    }

    // One step at x = 1 from a state whose covariance is P = 0.5.
    HybridState stepWithCovariance(KalmanFilter& filter, const Readings& observed) {
        HybridState state = stateIn(on, {{"x", 1.0}});
        state.setStateErrorCovariance(diagonal({0.5}));
        step(filter, 0.0, 0.0, state, *telemetry({}, observed));
        return state;
    }
};

TEST_F(KalmanFilterTest, CovarianceComesFromAndItsDerivativeGoesToTheHybridState) {
    KalmanFilter filter(*model);
    EXPECT_EQ(filter.getStateErrorCovariance(), diagonal({0.0}));
    HybridState state = stepWithCovariance(filter, {{"y", 4.5}});
    EXPECT_EQ(filter.getStateErrorCovariance(), diagonal({0.5}));
    EXPECT_EQ(state.getStateErrorCovarianceDerivative(), diagonal({0.0})) << "no update unless asked for";
    EXPECT_EQ(magnitude(state.getDerivativeValue(variable("x"))), -2.0);
}

TEST_F(KalmanFilterTest, MeasurementUpdateUsesOnlyObservedOutputs) {
    Parameters::getInstance().setKalmanMeasurementUpdate(true);
    // P = 0.5, S0 = -2, Q = 0.1. With y alone: K = 0.5 * 3 / 0.25 = 6, P' = -2 + 0.1 - 6 * 0.25 * 6.
    // With y and z: K = P H' R^-1 = 0.5 * [3/0.25, 1/0.7] = [6, 5/7], P' = -1.9 - K R K' = -1.9 - 9 - 25/70.
    struct Case {
        Readings observed;
        double derivative, covarianceDerivative;
    };
    const Case cases[] = {
        {{}, -2.0, -1.9},
        {{{"y", 4.5}}, -2.0 + 6 * 0.5, -1.9 - 9.0},
        {{{"y", 4.5}, {"z", 1.7}}, -2.0 + 6 * 0.5 + 5.0 / 7 * 0.7, -1.9 - 9.0 - 25.0 / 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.observed.size());
        KalmanFilter filter(*model);
        const HybridState state = stepWithCovariance(filter, c.observed);
        EXPECT_NEAR(magnitude(state.getDerivativeValue(variable("x"))), c.derivative, 1e-12);
        EXPECT_NEAR(state.getStateErrorCovarianceDerivative()(0, 0), c.covarianceDerivative, 1e-12);
        EXPECT_EQ(valueOf("y"), 4.0) << "the outputs stay predictions";
    }
}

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

} // namespace

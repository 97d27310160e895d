/*
 * Runs the tank model loaded from its data files through each filter type with Euler and
 * Runge-Kutta integration under a constant reported inflow. After every step the level is compared
 * with the closed-form solution. largestError drives simulateOneStep from t = 0 to t = 8 and
 * checks that each step is applied and returns null. At the end it checks that no active
 * constraint is left entailed or queued in the bindings.
 */
#include <cmath>
#include <memory>

#include "filters/Filter.h"
#include "loading/Telemetry.h"
#include "model/Bindings.h"
#include "model/NameService.h"
#include "reasoning/Candidate.h"
#include "testing/LoadingFixture.h"
#include "values/RealValue.h"

using VexoCandidate::Candidate;
using VexoParameters::Parameters;
using VexoScenarioManager::Telemetry;
using VexoSystemModel::NameService;
using VexoSystemModel::Variable;

namespace {

// The shipped tank with the valve open and a constant inflow q: level' = (q - 0.5 level) / 2, so
// level(t) = 2q + (level(0) - 2q) exp(-t / 4).
class TankIntegrationTest : public LoadingFixture, public ::testing::WithParamInterface<VexoParameters::FilterType> {
protected:
    // 80 steps of 0.1 end at t = 8.
    static constexpr double INFLOW = 2.0;
    static constexpr double STEP = 0.1;
    static constexpr int STEPS = 80;

    void SetUp() override {
        LoadingFixture::SetUp();
        ASSERT_EQ(m_reader.readModel(*m_model, dataFile("tank.vam")), true) << m_reader.getErrorMessage();
        m_state.reset(m_reader.initializeModel(*m_model, dataFile("tank.vah")));
        ASSERT_NE(m_state, nullptr) << m_reader.getErrorMessage();
        level = NameService::getInstance().findVariable("Tank.level", true, nullptr);
        const Variable* inflow = NameService::getInstance().findVariable("Tank.inflow", true, nullptr);
        ASSERT_NE(level, nullptr);
        ASSERT_NE(inflow, nullptr);
        // The inflow is reported once, and the same telemetry object is passed to every step.
        telemetry.reportInputVariableValue(*inflow, new VexoValue::RealValue(INFLOW, nullptr, true));
    }

    double levelNow() const {
        return static_cast<const VexoValue::RealValue*>(m_state->getValue(*level))->getMagnitude();
    }

    static double exact(double level0, double t) { return 2 * INFLOW + (level0 - 2 * INFLOW) * std::exp(-t / 4); }

    // Largest distance from the exact level over a run of many steps.
    double largestError(VexoParameters::IntegratorType integrator) {
        // The integrator type is set before the filter that uses it is created.
        Parameters::getInstance().setIntegratorType(integrator);
        std::unique_ptr<VexoFilters::Filter> filter = VexoFilters::Filter::createInstance(GetParam(), *m_model);
        Candidate nominal({}, Candidate::NOT_YET_PROPAGATED_TIME, *m_state);
        const double level0 = levelNow();
        double worst = 0.0;
        for (int i = 0; i <= STEPS; ++i) {
            VexoFilters::ResetMap resets;
            bool applied = false;
            const double time = i * STEP;
            // The first call uses a step of 0, so the level at t = 0 is compared with level0 as
            // well.
            EXPECT_EQ(filter->simulateOneStep(nominal, time, i == 0 ? 0.0 : STEP, *m_state, telemetry, telemetry, false,
                                              resets, m_model->getBindings(), applied),
                      nullptr)
                << "at " << time;
            EXPECT_TRUE(applied);
            worst = std::max(worst, std::fabs(levelNow() - exact(level0, time)));
        }
        // After the run, none of the filter's active constraints may remain entailed or waiting in
        // the propagation queue.
        for (const auto* constraint : filter->activeConstraints(m_state->getLocations())) {
            EXPECT_FALSE(m_model->getBindings().isEntailed(*constraint));
            EXPECT_FALSE(m_model->getBindings().isInPropagationQueue(*constraint));
        }
        return worst;
    }

    const Variable* level = nullptr;
    Telemetry telemetry;
};

TEST_P(TankIntegrationTest, EulerFollowsTheExactLevelToFirstOrder) {
    const double error = largestError(VexoParameters::EULER);
    // The global error of Euler's method here is about h/2 * max|level''| * t * exp(-t/4) ~ 0.01.
    EXPECT_GT(error, 1e-3);
    EXPECT_LT(error, 2e-2);
    // Takes the starting level as 2; exact then gives 4 - 2 exp(-2), about 3.729, at t = 8.
    EXPECT_NEAR(levelNow(), exact(2.0, STEPS * STEP), 2e-2);
}

TEST_P(TankIntegrationTest, RungeKuttaIsOrdersOfMagnitudeCloserThanEuler) {
    const double rungeKutta = largestError(VexoParameters::RUNGE_KUTTA);
    // The first run moved the state to t = 8, so it is reloaded so that Euler starts again from
    // the initial level.
    m_state.reset(m_reader.initializeModel(*m_model, dataFile("tank.vah")));
    const double euler = largestError(VexoParameters::EULER);
    EXPECT_LT(rungeKutta, 1e-6);
    // Euler's error must exceed ten thousand times the Runge-Kutta error.
    EXPECT_LT(rungeKutta * 1e4, euler);
}

// Each test runs once per listed filter type.
INSTANTIATE_TEST_SUITE_P(AllKinds, TankIntegrationTest,
                         ::testing::Values(VexoParameters::CONSTRAINT_SYSTEM, VexoParameters::SOLVED_CONSTRAINT_SYSTEM,
                                           VexoParameters::EQUATION_SYSTEM, VexoParameters::KALMAN_FILTER));

} // namespace

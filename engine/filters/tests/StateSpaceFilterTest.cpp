/*
 * Drives the linear state-space filters one step at a time through the fixture. Each step solves
 * the derivatives and outputs, writes them into the bindings, and advances the states by dt. The
 * tests cover unknown-input propagation, the per-location cache of solved systems, the error on
 * non-linear equations, and long-run agreement between the linear filters and the
 * constraint-system filter.
 */
#include <cmath>
#include <stdexcept>
#include <string>

#include "filters/ConstraintSystem.h"
#include "filters/FilterFactory.h"
#include "filters/KalmanFilter.h"
#include "filters/StateSpaceEquationFilter.h"
#include "filters/tests/StateSpaceFixture.h"
#include "loading/Parameters.h"

namespace {

using VexoFilters::FilterFactory;
using VexoFilters_Impl::KalmanFilter;
using VexoFilters_Impl::StateSpaceEquationFilter;
using VexoParameters::FilterType;

// The filter kinds whose instances are cast to StateSpaceEquationFilter by the linear helper.
const FilterType LINEAR_KINDS[] = {VexoParameters::EQUATION_SYSTEM, VexoParameters::KALMAN_FILTER};

class StateSpaceFilterTest : public StateSpaceFixture {
protected:
    StateSpaceFilterTest() { declare({"x"}, true); }

    // A dynamic_cast on a reference throws std::bad_cast if the filter is not a
    // StateSpaceEquationFilter.
    StateSpaceEquationFilter& linear(const std::unique_ptr<Filter>& filter) {
        return dynamic_cast<StateSpaceEquationFilter&>(*filter);
    }
};

// With x = 1 and dt = 0, the step only solves: xD = -2 and y = 3 * 1 + 1 = 4. The next step uses
// the saved xD over dt = 0.25, giving x = 1 + 0.25 * -2 = 0.5, and then y = 3 * 0.5 + 1 = 2.5.
TEST_F(StateSpaceFilterTest, StepWritesTheSolvedDerivativeAndOutput) {
    outputs({"y"});
    constrain("xD = -2 * x");
    constrain("y = 3 * x + 1");
    for (FilterType kind : LINEAR_KINDS) {
        SCOPED_TRACE(kind);
        std::unique_ptr<Filter> filter = FilterFactory::createInstance(kind, *model);
        HybridState state = stateIn(on, {{"x", 1.0}});
        EXPECT_EQ(step(*filter, 0.0, 0.0, state, *telemetry({})), nullptr);
        EXPECT_EQ(valueOf("xD"), -2.0);
        EXPECT_EQ(valueOf("y"), 4.0);
        EXPECT_EQ(magnitude(state.getDerivativeValue(variable("x"))), -2.0) << "saved to drive the next advance";

        EXPECT_EQ(step(*filter, 1.0, 0.25, state, *telemetry({})), nullptr);
        EXPECT_EQ(magnitude(state.getValue(variable("x"))), 0.5);
        EXPECT_EQ(valueOf("y"), 2.5);
    }
}

// First step, with only w reported: xD = -2 * 1 + 5 = 3. y drops u through its zero coefficient,
// so it is 4. z reads the unknown u, and q has no equation, so both are unknown. Second step, with
// only u = 2: xD now reads the unknown w. x is still 1 because dt was 0, so z = 1 + 2 = 3.
TEST_F(StateSpaceFilterTest, UnknownInputsMakeUnknownOnlyTheRowsThatReadThem) {
    inputs({"u", "w"});
    outputs({"y", "z", "q"});
    constrain("xD = -2 * x + w");
    constrain("y = 3 * x + 1 + 0 * u");
    constrain("z = x + u");
    // q has no equation at all.
    std::unique_ptr<Filter> filter = FilterFactory::createInstance(VexoParameters::EQUATION_SYSTEM, *model);
    HybridState state = stateIn(on, {{"x", 1.0}});
    // An input missing from the telemetry would otherwise keep its last reported value.
    VexoParameters::Parameters::getInstance().setMissingInputs(VexoParameters::UNKNOWN_INPUTS);

    EXPECT_EQ(step(*filter, 0.0, 0.0, state, *telemetry({{"w", 5.0}})), nullptr);
    EXPECT_EQ(valueOf("xD"), 3.0);
    EXPECT_EQ(valueOf("y"), 4.0) << "a zero coefficient does not read u";
    EXPECT_FALSE(bound("z").isKnown());
    EXPECT_FALSE(bound("q").isKnown());

    step(*filter, 0.0, 0.0, state, *telemetry({{"u", 2.0}}));
    EXPECT_FALSE(bound("xD").isKnown());
    EXPECT_EQ(valueOf("z"), 3.0);
}

// Solved systems are cached by system location. The second state is in an equal location, so it
// reuses the entry and gets y = 3 * 2 + 1 = 7. The Off location's non-linear equation throws on
// every attempt and leaves the cache at one entry.
TEST_F(StateSpaceFilterTest, EachSystemLocationIsSolvedOnceAndFailuresAreNotKept) {
    outputs({"y"});
    constrain("xD = -2 * x");
    constrainIn("On", "y = 3 * x + 1");
    constrainIn("Off", "y = x * x");
    std::unique_ptr<Filter> filter = FilterFactory::createInstance(VexoParameters::KALMAN_FILTER, *model);
    const auto& cache = linear(filter).getService();
    const auto now = telemetry({});

    HybridState first = stateIn(on, {{"x", 1.0}});
    step(*filter, 0.0, 0.0, first, *now);
    ASSERT_EQ(cache.size(), 1u);
    // An equal location held by another state reaches the same entry.
    HybridState second = stateIn(on, {{"x", 2.0}});
    step(*filter, 0.0, 0.0, second, *now);
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(valueOf("y"), 7.0);

    HybridState stopped = stateIn(off, {{"x", 2.0}});
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            step(*filter, 0.0, 0.0, stopped, *now);
            ADD_FAILURE() << "a non-linear equation was accepted";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), "Cannot create state space equation system");
        }
        EXPECT_EQ(cache.size(), 1u) << "nothing is kept for the failed location";
    }
    step(*filter, 0.0, 0.0, first, *now);
    EXPECT_EQ(cache.size(), 1u);
}

// xD = 4 - 1 = 3. With no outputs declared, the state reports no output values.
TEST_F(StateSpaceFilterTest, ModelWithoutOutputsOrAutonomousVariablesOnlyWritesDerivatives) {
    constrain("xD = 4 - x");
    std::unique_ptr<Filter> filter = FilterFactory::createInstance(VexoParameters::EQUATION_SYSTEM, *model);
    HybridState state = stateIn(on, {{"x", 1.0}});
    EXPECT_EQ(step(*filter, 0.0, 0.0, state, *telemetry({})), nullptr);
    EXPECT_EQ(valueOf("xD"), 3.0);
    EXPECT_EQ(state.getOutputValues().size(), 0u);
}

// A damped oscillator driven by a varying input, predicted by the propagating filter and by both
// linear filters side by side from the same start.
class LinearAgreementTest : public StateSpaceFixture {
protected:
    // Two coupled states x and v, one input u, and one output y, all linear, so every filter kind
    // can handle the model.
    LinearAgreementTest() {
        declare({"x", "v"}, true);
        inputs({"u"});
        outputs({"y"});
        constrain("xD = v");
        constrain("vD = -0.5 * x - 0.2 * v + u");
        constrain("y = 2 * x - v + 1");
    }
};

// The constraint-system filter, at index 0, sets the reference for each step; the other kinds must
// match it within 1e-9. Step 0 uses dt = 0 so that only derivatives are solved. The next 300 steps
// of 0.05 are driven by u = sin(0.1 i), and each step sees the previous step's telemetry. The loop
// runs once for each integrator.
TEST_F(LinearAgreementTest, ConstraintAndEquationSystemsPredictTheSameOverManySteps) {
    const FilterType kinds[] = {VexoParameters::CONSTRAINT_SYSTEM, VexoParameters::EQUATION_SYSTEM,
                                VexoParameters::KALMAN_FILTER};
    for (auto integrator : {VexoParameters::EULER, VexoParameters::RUNGE_KUTTA}) {
        SCOPED_TRACE(integrator);
        VexoParameters::Parameters::getInstance().setIntegratorType(integrator);
        std::vector<std::unique_ptr<Filter>> filters;
        std::vector<HybridState> states;
        for (FilterType kind : kinds) {
            filters.push_back(FilterFactory::createInstance(kind, *model));
            states.push_back(stateIn(on, {{"x", 1.0}, {"v", -0.5}}));
        }
        auto previous = telemetry({{"u", 0.0}});
        double reference[3] = {0, 0, 0};
        for (int i = 0; i <= 300; ++i) {
            auto now = telemetry({{"u", std::sin(0.1 * i)}});
            for (std::size_t k = 0; k < filters.size(); ++k) {
                ASSERT_EQ(step(*filters[k], 0.05 * i, i == 0 ? 0.0 : 0.05, states[k], *now, previous.get()), nullptr);
                const double predicted[3] = {magnitude(states[k].getValue(variable("x"))),
                                             magnitude(states[k].getValue(variable("v"))), valueOf("y")};
                for (int j = 0; j < 3; ++j) {
                    if (k == 0) {
                        reference[j] = predicted[j];
                    } else {
                        ASSERT_NEAR(predicted[j], reference[j], 1e-9) << "kind " << kinds[k] << " step " << i;
                    }
                }
            }
            previous = std::move(now);
        }
        // Guards against a vacuous agreement: x must have moved more than 0.1 from its start of 1.
        EXPECT_GT(std::fabs(reference[0] - 1.0), 0.1) << "the state moved";
    }
}

} // namespace

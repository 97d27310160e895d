/*
 * Checks StateVariableAdvancer's three advanceState forms against results worked out by hand. The
 * first form uses the state's own derivatives, the second uses the derivatives of a second state,
 * and the third is the classical fourth-order combination of the state with three stage states.
 * Derivatives are bound before makeState, so each new state carries them; setRate then overwrites
 * one derivative inside a single state or stage copy only. Cases cover linear decay, an oscillator
 * over many steps, interval rates, far apart magnitudes, resets, Boolean next values, non-positive
 * steps and unknown rates.
 */
#include <cmath>

#include "filters/ResetMap.h"
#include "filters/StateVariableAdvancer.h"
#include "filters/tests/AdvancerFixture.h"

using VexoFilters::ResetMap;
using VexoFilters_Impl::StateVariableAdvancer;
using VexoValue::BooleanValue;
using VexoValue::IntervalValue;
using VexoValue::RealValue;

namespace {

// Picks the overload run calls. With equal stage copies all three should give the Euler result,
// which lets shared tests loop over them.
enum class Operation { SINGLE_STEP, OTHER_RATES, RUNGE_KUTTA };

class StateVariableAdvancerTest : public AdvancerFixture {
protected:
    // Each call creates a new real variable, so every loop case starts from its own value and
    // derivative rather than those bound by the previous case.
    const Variable& stateVariable() const { return *factory->createRealVariable(true, nullptr); }

    // A state with one real state variable at x0 whose derivative slot holds `rate`.
    HybridState realState(const Variable& x, double x0, double rate) const {
        // The derivative is bound first so the state built next holds `rate` in its derivative
        // slot, which the single-step form reads.
        setReal(*x.getDerivative(), rate);
        // The trailing true lets the advancer change this value; the unmodifiable case below
        // passes false and expects the value to stay.
        return makeState({}, {{&x, new RealValue(x0, nullptr, true)}});
    }

    static double magnitude(const HybridState& state, const Variable& x) {
        return asReal(state.getValue(x)).getMagnitude();
    }
    // Writes into this state's own derivative value, not the bindings, so a stage copy can carry a
    // rate different from the state it was copied from.
    static void setRate(const HybridState& state, const Variable& x, double rate) {
        asReal(state.getDerivativeValue(x)).setRealValue(false, rate);
    }

    // Runs `operation` with stage copies of `state` that carry the same derivatives.
    void run(Operation operation, HybridState& state, double dt, const ResetMap& resets) const {
        const StateVariableAdvancer advancer(model->getVariablePartition().states);
        // The copies are taken after the derivatives are set, so each stage holds the same rate d.
        // The fourth-order form then gives (d + 2d + 2d + d) / 6 = d, the Euler step, and
        // OTHER_RATES likewise reads d from k2.
        HybridState k2(state), k3(state), k4(state);
        switch (operation) {
        case Operation::SINGLE_STEP:
            advancer.advanceState(state, dt, resets);
            break;
        case Operation::OTHER_RATES:
            advancer.advanceState(state, k2, dt, resets);
            break;
        case Operation::RUNGE_KUTTA:
            advancer.advanceState(state, k2, k3, k4, dt, resets);
            break;
        }
    }
};

constexpr Operation ALL_OPERATIONS[] = {Operation::SINGLE_STEP, Operation::OTHER_RATES, Operation::RUNGE_KUTTA};

// dx/dt = -a x
struct Decay {
    double x0;
    double a;
    double dt;
};
// Rows are x0, a, dt. They include a negative start, a negative a that makes x grow, and {1, 2,
// 0.5}, where a dt = 1 makes the Euler step land exactly on zero.
constexpr Decay DECAYS[] = {{1.0, 1.0, 0.1}, {5.0, 0.5, 0.3}, {-2.0, 3.0, 0.05}, {1.0, 2.0, 0.5}, {0.7, -1.5, 0.2}};

TEST_F(StateVariableAdvancerTest, EulerStepOfDecayIsOneMinusADtTimesX) {
    for (const Decay& d : DECAYS) {
        const Variable& x = stateVariable();
        // The rate is the exact slope at x0. For x0 = 5, a = 0.5, dt = 0.3 it is -2.5, and the
        // expected value is 5 * (1 - 0.15) = 4.25.
        HybridState state = realState(x, d.x0, -d.a * d.x0);
        run(Operation::SINGLE_STEP, state, d.dt, ResetMap());
        EXPECT_NEAR(magnitude(state, x), d.x0 * (1 - d.a * d.dt), 1e-12) << d.x0 << " " << d.a << " " << d.dt;
    }
}

// On a linear equation the classical fourth-order combination equals the Taylor series of
// exp(-a dt) cut after the fourth power.
TEST_F(StateVariableAdvancerTest, RungeKuttaStepOfDecayMatchesTaylorSeriesToFourthOrder) {
    for (const Decay& d : DECAYS) {
        const Variable& x = stateVariable();
        auto f = [&d](double value) { return -d.a * value; };
        // Stage slopes as a filter would produce them: d2 and d3 at the half step reached with d1
        // and d2, and d4 at the full step reached with d3.
        const double d1 = f(d.x0);
        const double d2 = f(d.x0 + d.dt / 2 * d1);
        const double d3 = f(d.x0 + d.dt / 2 * d2);
        const double d4 = f(d.x0 + d.dt * d3);
        HybridState state = realState(x, d.x0, d1);
        HybridState k2(state), k3(state), k4(state);
        setRate(k2, x, d2);
        setRate(k3, x, d3);
        setRate(k4, x, d4);
        StateVariableAdvancer(model->getVariablePartition().states).advanceState(state, k2, k3, k4, d.dt, ResetMap());
        // For x0 = 1, a = 1, dt = 0.1 we get z = 0.1, and the series gives 1 - 0.1 + 0.005 -
        // 0.000166667 + 0.0000041667 = 0.9048375.
        const double z = d.a * d.dt;
        const double taylor = d.x0 * (1 - z + z * z / 2 - z * z * z / 6 + z * z * z * z / 24);
        EXPECT_NEAR(magnitude(state, x), taylor, 1e-12) << d.x0 << " " << d.a << " " << d.dt;
    }
}

// x' = v, v' = -x from (1, 0): x = cos t, v = -sin t. The stage derivatives are worked out here the
// way a filter's intermediate stages would produce them.
class OscillatorTest : public StateVariableAdvancerTest {
protected:
    OscillatorTest() : x(stateVariable()), v(stateVariable()) {}

    HybridState start() const {
        setReal(*x.getDerivative(), 0.0);
        setReal(*v.getDerivative(), -1.0);
        return makeState({}, {{&x, new RealValue(1.0, nullptr, true)}, {&v, new RealValue(0.0, nullptr, true)}});
    }
    struct Point {
        double x;
        double v;
        // This point moved by `dt` along the rate (v, -x) taken at `at`.
        Point movedAlongRateAt(const Point& at, double dt) const { return {x + dt * at.v, v - dt * at.x}; }
    };

    // The stage's derivatives become the rate at `at`.
    void setRates(const HybridState& state, const Point& at) const {
        setRate(state, x, at.v);
        setRate(state, v, -at.x);
    }
    void eulerStep(HybridState& state, double dt) const {
        // The rates are refreshed from the current values before each step. The advancer leaves
        // the derivative slot as it was, so without this every step would reuse the starting slope
        // (0, -1).
        setRates(state, {magnitude(state, x), magnitude(state, v)});
        StateVariableAdvancer(model->getVariablePartition().states).advanceState(state, dt, ResetMap());
    }
    void rungeKuttaStep(HybridState& state, double dt) const {
        // Every stage moves from p1: p2 and p3 by half a step along the slope at p1 and at p2, and
        // p4 by a full step along the slope at p3.
        const Point p1{magnitude(state, x), magnitude(state, v)};
        const Point p2 = p1.movedAlongRateAt(p1, dt / 2);
        const Point p3 = p1.movedAlongRateAt(p2, dt / 2);
        const Point p4 = p1.movedAlongRateAt(p3, dt);
        // The state gets p1's rates before the copies are made; each copy is then overwritten with
        // its own stage rate.
        setRates(state, p1);
        HybridState k2(state), k3(state), k4(state);
        setRates(k2, p2);
        setRates(k3, p3);
        setRates(k4, p4);
        StateVariableAdvancer(model->getVariablePartition().states).advanceState(state, k2, k3, k4, dt, ResetMap());
    }
    double error(const HybridState& state, double t) const {
        // The exact point is (cos t, -sin t), hence v plus sin t.
        return std::hypot(magnitude(state, x) - std::cos(t), magnitude(state, v) + std::sin(t));
    }

    const Variable& x;
    const Variable& v;
};

TEST_F(OscillatorTest, RungeKuttaErrorIsOrdersOfMagnitudeBelowEulerOverManySteps) {
    for (const int steps : {20, 100}) {
        const double dt = 2.0 / steps;
        HybridState euler = start();
        HybridState rungeKutta = start();
        for (int i = 0; i < steps; ++i) {
            eulerStep(euler, dt);
            rungeKuttaStep(rungeKutta, dt);
        }
        const double eulerError = error(euler, 2.0);
        const double rungeKuttaError = error(rungeKutta, 2.0);
        // Euler must be measurably off, so the next comparison cannot pass merely because both
        // errors are tiny.
        EXPECT_GT(eulerError, 1e-3) << steps;
        EXPECT_LT(rungeKuttaError, eulerError * 1e-3) << steps;
        // Global error of order dt^4 (constant about 1/60 for this system over t = 2).
        EXPECT_LT(rungeKuttaError, 0.1 * std::pow(dt, 4)) << steps;
    }
}

TEST_F(StateVariableAdvancerTest, RungeKuttaCombinesIntervalRatesBoundByBound) {
    const Variable& y = *factory->createIntervalVariable(true, nullptr);
    // This derivative becomes d1 = [0, 1] in the state made next.
    setInterval(*y.getDerivative(), 0.0, 1.0);
    HybridState state = makeState({}, {{&y, new IntervalValue(VexoUtilities::Interval(1.0, 2.0), nullptr, true)}});
    HybridState k2(state), k3(state), k4(state);
    asNumeric(k2.getDerivativeValue(y)).setIntervalValue(VexoUtilities::Interval(1.0, 2.0));
    asNumeric(k3.getDerivativeValue(y)).setIntervalValue(VexoUtilities::Interval(-1.0, 0.0));
    asNumeric(k4.getDerivativeValue(y)).setIntervalValue(VexoUtilities::Interval(2.0, 2.0));
    StateVariableAdvancer(model->getVariablePartition().states).advanceState(state, k2, k3, k4, 0.6, ResetMap());
    // d1 + 2 d2 + 2 d3 + d4 = [2, 7], applied over 0.6 / 6.
    const VexoUtilities::Interval result = asNumeric(state.getValue(y)).getInterval();
    // Each bound combines the matching bounds of the rates: 1 + 0.1 * 2 = 1.2 and 2 + 0.1 * 7 =
    // 2.7.
    EXPECT_NEAR(result.lower, 1.2, 1e-12);
    EXPECT_NEAR(result.upper, 2.7, 1e-12);
}

// Far apart magnitudes: subtracting one stage back out of the rounded sum does not give the other,
// which must not read as a contradiction, nor move any stage's derivative.
TEST_F(StateVariableAdvancerTest, RungeKuttaCombinesFarApartStagesAndLeavesThemAsTheyWere) {
    const Variable& x = stateVariable();
    // d1 = 1e10 against three stage rates of 0.1. The weighted sum is 1e10 + 0.5, and times 0.6 /
    // 6 it gives 1e9 + 0.05, so x should become 1000000001.05.
    HybridState state = realState(x, 1.0, 1e10);
    HybridState k2(state), k3(state), k4(state);
    for (HybridState* stage : {&k2, &k3, &k4}) {
        setRate(*stage, x, 0.1);
    }
    StateVariableAdvancer(model->getVariablePartition().states).advanceState(state, k2, k3, k4, 0.6, ResetMap());
    ASSERT_TRUE(asReal(state.getValue(x)).isKnown());
    EXPECT_NEAR(magnitude(state, x), 1.0 + 0.1 * (1e10 + 0.5), 1e-5);
    // The state's derivative keeps d1 rather than the combined rate, and each stage keeps its own
    // 0.1.
    EXPECT_EQ(asReal(state.getDerivativeValue(x)).getMagnitude(), 1e10);
    for (const HybridState* stage : {&k2, &k3, &k4}) {
        EXPECT_EQ(asReal(stage->getDerivativeValue(x)).getMagnitude(), 0.1);
    }
}

TEST_F(StateVariableAdvancerTest, OtherRatesStepUsesTheRatesStateDerivativesOnly) {
    const Variable& x = stateVariable();
    const Variable& b = *factory->createBooleanVariable(true);
    // The state's own rate of 100 would give 1 + 0.25 * 100 = 26. The expected 0.5 = 1 + 0.25 *
    // (-2) shows that only the rates state's derivative is used.
    setReal(*x.getDerivative(), 100.0);
    setBoolean(*b.getDerivative(), true);
    HybridState state = makeState({}, {{&x, new RealValue(1.0, nullptr, true)}, {&b, new BooleanValue(false, true)}});
    HybridState rates(state);
    setRate(rates, x, -2.0);
    asBoolean(rates.getDerivativeValue(b)).setBooleanValue(VexoUtilities::B3_FALSE);
    // The Boolean's next value also comes from rates, where it is false, while the state's current
    // value is set to true here; the result must be false.
    asBoolean(state.getValue(b)).setBooleanValue(VexoUtilities::B3_TRUE);
    StateVariableAdvancer(model->getVariablePartition().states).advanceState(state, rates, 0.25, ResetMap());
    EXPECT_DOUBLE_EQ(magnitude(state, x), 0.5);
    EXPECT_TRUE(asBoolean(state.getValue(b)).getBooleanValue().isFalse());
    EXPECT_DOUBLE_EQ(magnitude(rates, x), 1.0);
}

TEST_F(StateVariableAdvancerTest, ResetValueAndBooleanNextValueReplaceIntegration) {
    for (const Operation operation : ALL_OPERATIONS) {
        const Variable& reset = stateVariable();
        const Variable& integrated = stateVariable();
        const Variable& flag = *factory->createBooleanVariable(true);
        // Without the reset this variable would reach 1 + 0.5 * 1000 = 501; the reset value 42
        // takes the place of integration.
        setReal(*reset.getDerivative(), 1000.0);
        setReal(*integrated.getDerivative(), 2.0);
        setBoolean(*flag.getDerivative(), true);
        HybridState state = makeState({}, {{&reset, new RealValue(1.0, nullptr, true)},
                                           {&integrated, new RealValue(1.0, nullptr, true)},
                                           {&flag, new BooleanValue(false, true)}});
        // The map receives this value's address, so the value must stay alive through run.
        const RealValue resetValue(42.0, nullptr, false);
        ResetMap resets;
        resets.insert(&reset, &resetValue);
        run(operation, state, 0.5, resets);
        EXPECT_EQ(magnitude(state, reset), 42.0) << static_cast<int>(operation);
        // The result is 1 + 0.5 * 2 = 2 for every operation, since the stages are equal copies.
        EXPECT_NEAR(magnitude(state, integrated), 2.0, 1e-12) << static_cast<int>(operation);
        EXPECT_TRUE(asBoolean(state.getValue(flag)).getBooleanValue().isTrue()) << static_cast<int>(operation);
    }
}

TEST_F(StateVariableAdvancerTest, NonPositiveStepChangesNothing) {
    for (const Operation operation : ALL_OPERATIONS) {
        // Zero and negative steps: none of the reset, the Boolean next value or the rate of 5 may
        // be applied.
        for (const double dt : {0.0, -0.5}) {
            const Variable& x = stateVariable();
            const Variable& flag = *factory->createBooleanVariable(true);
            setBoolean(*flag.getDerivative(), true);
            setReal(*x.getDerivative(), 5.0);
            HybridState state =
                makeState({}, {{&x, new RealValue(3.0, nullptr, true)}, {&flag, new BooleanValue(false, true)}});
            const RealValue resetValue(42.0, nullptr, false);
            ResetMap resets;
            resets.insert(&x, &resetValue);
            run(operation, state, dt, resets);
            EXPECT_EQ(magnitude(state, x), 3.0);
            EXPECT_TRUE(asBoolean(state.getValue(flag)).getBooleanValue().isFalse());
        }
    }
}

TEST_F(StateVariableAdvancerTest, UnmodifiableValueStaysAndUnknownRateMakesTheValueUnknown) {
    for (const Operation operation : ALL_OPERATIONS) {
        const Variable& fixed = stateVariable();
        const Variable& drifting = stateVariable();
        setReal(*fixed.getDerivative(), 1.0);
        // Initializing the derivative leaves it without a known value, so the state made next
        // carries an unknown rate.
        bindings().initialize(*drifting.getDerivative());
        HybridState state = makeState(
            {}, {{&fixed, new RealValue(3.0, nullptr, false)}, {&drifting, new RealValue(3.0, nullptr, true)}});
        run(operation, state, 0.5, ResetMap());
        EXPECT_EQ(magnitude(state, fixed), 3.0);
        EXPECT_FALSE(asReal(state.getValue(drifting)).isKnown());
    }
}

} // namespace

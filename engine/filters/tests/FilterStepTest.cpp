/*
 * Tests one step of the constraint-system filter on a valve with three locations and a state x
 * with x' = u - x: mode changes fired from a candidate and their resets, Euler and Runge-Kutta
 * integration, the order of propagation, which constraints are active, and that no constraint
 * stays entailed or queued after a step. Other tests check which class the factory builds for each
 * filter type, the invariant of the three shapes of Inconsistency, and the justifications that
 * propagation records. Each test builds its own filter, and tests that add constraints do so
 * before constructing it.
 */
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "filters/ConstraintSystem.h"
#include "filters/Filter.h"
#include "filters/FilterFactory.h"
#include "filters/Inconsistency.h"
#include "filters/KalmanFilter.h"
#include "filters/SolvedConstraintSystem.h"
#include "filters/StateSpaceEquationFilter.h"
#include "loading/Parameters.h"
#include "loading/Telemetry.h"
#include "model/Component.h"
#include "model/HybridState.h"
#include "model/Location.h"
#include "model/Transition.h"
#include "model/Variable.h"
#include "reasoning/Candidate.h"
#include "testing/ModelFixture.h"

using VexoCandidate::Candidate;
using VexoFilters::Filter;
using VexoFilters::FilterFactory;
using VexoFilters::ResetMap;
using VexoParameters::Parameters;
using VexoScenarioManager::Telemetry;
using namespace VexoSystemModel;

namespace {

// A valve (closed, open, stuck) and a state x with x' = u - x for an input u. Opening resets x to
// 5, jamming to 9.
class FilterStepTest : public ModelFixture {
protected:
    // Resetting Parameters keeps the integrator setting of one test out of the next. Opening has
    // weight 0.9 and jamming 0.1, and each carries its own reset of x.
    FilterStepTest() {
        Parameters::getInstance().reset();
        valve = factory->createComponent(0, nullptr);
        names().nameComponent("Valve", *valve);
        closed = factory->createLocation(*valve);
        open = factory->createLocation(*valve);
        stuck = factory->createLocation(*valve);
        x = &real("x", true);
        u = input("u");
        opening =
            factory->createTransition(*closed, *open, 0.9, {{x, new VexoValue::RealValue(5, nullptr, false)}}, nullptr);
        jamming =
            factory->createTransition(*open, *stuck, 0.1, {{x, new VexoValue::RealValue(9, nullptr, false)}}, nullptr);
        decay = factory->createConstraint(op(Code::EQUAL, v(*x->getDerivative()), op(Code::MINUS, v(*u), v(*x))), false,
                                          nullptr, false);
    }
    ~FilterStepTest() override { Parameters::destroy(); }

    const Variable* input(const char* name) {
        const Variable* variable = &real(name);
        variable->makeInput();
        model->addInputVariable(*variable);
        return variable;
    }

    // The state in `where` with x = x0 and the derivative x' = rate (unknown when NaN).
    HybridState stateIn(const Location* where, double x0, double rate, bool justify = false) {
        // NaN is the only value unequal to itself, so a NaN rate leaves the derivative unset.
        if (rate == rate) {
            setReal(*x->getDerivative(), rate);
        }
        const Location* map[1] = {where};
        HybridState::ValueMap values;
        values[x] = new VexoValue::RealValue(x0, nullptr, true);
        return HybridState(SystemLocation(map, *model), values, *model, justify);
    }

    // Each call returns new telemetry that holds only the listed inputs.
    static std::unique_ptr<Telemetry> telemetry(const std::vector<std::pair<const Variable*, double>>& inputs) {
        auto reported = std::make_unique<Telemetry>();
        for (const auto& entry : inputs) {
            reported->reportInputVariableValue(*entry.first, new VexoValue::RealValue(entry.second, nullptr, true));
        }
        return reported;
    }

    // The cast is unchecked, so the value must be a real value.
    static double valueOf(const VexoValue::Value* value) {
        return static_cast<const VexoValue::RealValue*>(value)->getMagnitude();
    }

    struct Outcome {
        const Constraint* failed;
        bool applied;
    };

    // The fixture's resets map is passed to every step and is never cleared here, so resets pile
    // up across steps until a test clears them.
    Outcome step(Filter& filter, const Candidate& candidate, double time, double dt, HybridState& state,
                 const Telemetry& current, const Telemetry& previous, bool justify = false) {
        Outcome outcome{nullptr, false};
        outcome.failed = filter.simulateOneStep(candidate, time, dt, state, current, previous, justify, resets,
                                                model->getBindings(), outcome.applied);
        return outcome;
    }

    // A step must leave every constraint of the model neither entailed nor waiting in the
    // propagation queue, so that nothing marked in one step is seen by the next.
    void expectNoConstraintMarked() const {
        Filter::ConstraintList all;
        model->getAllConstraints(all);
        for (const Constraint* constraint : all) {
            EXPECT_FALSE(bindings().isEntailed(*constraint));
            EXPECT_FALSE(bindings().isInPropagationQueue(*constraint));
        }
    }

    const Component* valve = nullptr;
    const Location* closed = nullptr;
    const Location* open = nullptr;
    const Location* stuck = nullptr;
    const Variable* x = nullptr;
    const Variable* u = nullptr;
    const Transition* opening = nullptr;
    const Transition* jamming = nullptr;
    const Constraint* decay = nullptr;
    ResetMap resets;
};

// Opening moves the valve from closed to open, and jamming then moves it from open to stuck within
// one step. Opening resets x to 5, and the 9 from jamming is dropped because the first reset wins.
// The derivative is then u - x = 1 - 5 = -4. Only opening becomes an assumption of the valve's
// justification.
TEST_F(FilterStepTest, TwoModeChangesOfOneComponentFireInOrderAndTheFirstIsRemembered) {
    VexoFilters_Impl::ConstraintSystem filter(*model);
    HybridState state = stateIn(closed, 0.0, 1.0, true);
    Candidate candidate({{1.0, opening}, {1.0, jamming}}, 0.0, state);
    auto now = telemetry({{u, 1.0}});

    const Outcome outcome = step(filter, candidate, 1.0, 1.0, state, *now, *now, true);
    EXPECT_TRUE(outcome.applied);
    EXPECT_EQ(outcome.failed, nullptr);
    EXPECT_EQ(state.getLocations().getLocation(*valve), stuck);
    EXPECT_EQ(resets.getValue(*x), opening->getResets().at(x)) << "the first reset of a variable wins";
    EXPECT_EQ(valueOf(state.getValue(*x)), 5.0) << "a reset value replaces integration";
    EXPECT_EQ(valueOf(state.getDerivativeValue(*x)), 1.0 - 5.0);

    const auto& assumptions = state.getLocationJustifications()[valve->getIndex()].getAssumptions();
    ASSERT_EQ(assumptions.size(), 1u);
    EXPECT_EQ(assumptions[0], VexoJustification::Justification::Assumption(1.0, opening));
}

TEST_F(FilterStepTest, CandidateWhoseModeChangeCannotFireLeavesTheStepUndone) {
    struct Case {
        VexoParameters::IntegratorType integrator;
        Candidate::TransitionMap changes;
        const Location* reached; // fired changes stay fired
    };
    // Jamming cannot fire from closed, so the valve stays closed. Of two openings, the first fires
    // and moves the valve to open, and the second cannot fire from open; the valve stays open, yet
    // the step is not applied and x keeps 3.
    const std::vector<Case> cases = {
        {VexoParameters::EULER, {{1.0, jamming}}, closed},
        {VexoParameters::RUNGE_KUTTA, {{1.0, jamming}}, closed},
        {VexoParameters::EULER, {{1.0, opening}, {1.0, opening}}, open},
        {VexoParameters::RUNGE_KUTTA, {{1.0, opening}, {1.0, opening}}, open},
    };
    for (const Case& test : cases) {
        // The integrator is set before the filter is built.
        Parameters::getInstance().setIntegratorType(test.integrator);
        VexoFilters_Impl::ConstraintSystem filter(*model);
        HybridState state = stateIn(closed, 3.0, -2.0);
        Candidate candidate(test.changes, 0.0, state);
        auto now = telemetry({{u, 1.0}});
        const Outcome outcome = step(filter, candidate, 1.0, 1.0, state, *now, *now);
        EXPECT_FALSE(outcome.applied);
        EXPECT_EQ(outcome.failed, nullptr);
        EXPECT_EQ(state.getLocations().getLocation(*valve), test.reached);
        EXPECT_EQ(valueOf(state.getValue(*x)), 3.0) << "nothing is integrated";
        // Resets are cleared here because the map is shared by every case.
        resets.clear();
    }
}

// With a step of 0, x keeps 3, and the derivative is recomputed as 1 - 3 = -2, replacing the saved
// 100.
TEST_F(FilterStepTest, ZeroTimeStepKeepsTheStateAndComputesItsDerivative) {
    VexoFilters_Impl::ConstraintSystem filter(*model);
    HybridState state = stateIn(closed, 3.0, 100.0);
    Candidate candidate({}, 0.0, state);
    auto now = telemetry({{u, 1.0}});
    const Outcome outcome = step(filter, candidate, 0.0, 0.0, state, *now, *now);
    EXPECT_TRUE(outcome.applied);
    EXPECT_EQ(valueOf(state.getValue(*x)), 3.0);
    EXPECT_EQ(valueOf(state.getDerivativeValue(*x)), -2.0);
}

TEST_F(FilterStepTest, RungeKuttaAtTimeZeroStepsLikeEulerAndLaterCombinesFourStages) {
    Parameters::getInstance().setIntegratorType(VexoParameters::RUNGE_KUTTA);
    VexoFilters_Impl::ConstraintSystem filter(*model);
    auto now = telemetry({{u, 1.0}});
    auto before = telemetry({{u, 20.0}});

    // At time 0 the step is a single Euler step with the saved rate: 3 + 1 * -2 = 1.
    HybridState atZero = stateIn(closed, 3.0, -2.0);
    Candidate candidate({}, 0.0, atZero);
    step(filter, candidate, 0.0, 1.0, atZero, *now, *before);
    EXPECT_EQ(valueOf(atZero.getValue(*x)), 3.0 + 1.0 * -2.0) << "one Euler step with the saved derivative";

    // The stages run under the previous inputs (u = 20) from x = 3 with the saved rate -2:
    // k2 = 20 - (3 + 0.5 * -2) = 18, k3 = 20 - (3 + 0.5 * 18) = 8, k4 = 20 - (3 + 8) = 9.
    HybridState later = stateIn(closed, 3.0, -2.0);
    step(filter, candidate, 1.0, 1.0, later, *now, *before);
    // The weighted sum is (-2 + 36 + 16 + 9) / 6 = 59 / 6, about 9.83, so x is near 12.83; the
    // final derivative uses the current u = 1, giving about -11.83.
    EXPECT_NEAR(valueOf(later.getValue(*x)), 3.0 + (-2.0 + 2 * 18.0 + 2 * 8.0 + 9.0) / 6.0, 1e-12);
    EXPECT_NEAR(valueOf(later.getDerivativeValue(*x)), 1.0 - (3.0 + 59.0 / 6.0), 1e-12) << "final step: current u";
}

TEST_F(FilterStepTest, RungeKuttaStageFailureDoesNotFailTheStepButTheFinalOneDoes) {
    Parameters::getInstance().setIntegratorType(VexoParameters::RUNGE_KUTTA);
    // Bounds u at 10, so only the inputs with u = 20 break it.
    const Constraint* bounded = factory->createConstraint(op(Code::LE, v(*u), c(10)), false, nullptr, false);
    VexoFilters_Impl::ConstraintSystem filter(*model);
    auto small = telemetry({{u, 1.0}});
    auto large = telemetry({{u, 20.0}});

    HybridState state = stateIn(closed, 3.0, -2.0);
    Candidate candidate({}, 0.0, state);
    // The stages use the previous u = 20 and break the bound, while the final step uses the
    // current u = 1 and holds it, so the step is applied with no failure.
    Outcome outcome = step(filter, candidate, 1.0, 1.0, state, *small, *large);
    EXPECT_TRUE(outcome.applied);
    EXPECT_EQ(outcome.failed, nullptr);
    expectNoConstraintMarked();

    // Here the current u is 20, so the final step fails on the bound.
    outcome = step(filter, candidate, 2.0, 1.0, state, *large, *small);
    EXPECT_EQ(outcome.failed, bounded);
    expectNoConstraintMarked();
}

TEST_F(FilterStepTest, FewestVariablesArePropagatedFirstAndNothingStaysMarked) {
    const Variable* a = input("a");
    const Variable* b = input("b");
    const Variable* w = input("w");
    // Both fail under a = b = w = 1; the three-variable one is listed first.
    factory->createConstraint(op(Code::EQUAL, op(Code::PLUS, op(Code::PLUS, v(*a), v(*b)), v(*w)), c(100)), false,
                              nullptr, false);
    const Constraint* single = factory->createConstraint(op(Code::EQUAL, v(*a), c(7)), false, nullptr, false);

    // With a = 1 both constraints fail; the one-variable constraint is reported even though it was
    // created second.
    VexoFilters_Impl::ConstraintSystem filter(*model);
    HybridState state = stateIn(closed, 0.0, 0.0);
    Candidate candidate({}, 0.0, state);
    auto now = telemetry({{u, 1.0}, {a, 1.0}, {b, 1.0}, {w, 1.0}});
    EXPECT_EQ(step(filter, candidate, 1.0, 1.0, state, *now, *now).failed, single);
    expectNoConstraintMarked();

    // 7 + 50 + 43 = 100 and a = 7, so both constraints hold.
    auto fine = telemetry({{u, 1.0}, {a, 7.0}, {b, 50.0}, {w, 43.0}});
    EXPECT_EQ(step(filter, candidate, 2.0, 1.0, state, *fine, *fine).failed, nullptr);
    expectNoConstraintMarked();
}

TEST_F(FilterStepTest, ActiveConstraintsArePersistentOnesThenThoseOfCurrentLocations) {
    const Constraint* whileOpen = factory->createConstraint(op(Code::EQUAL, v(*u), c(3)), false, open, false);
    const Constraint* later = factory->createConstraint(op(Code::GE, v(*u), c(0)), false, nullptr, false);
    VexoFilters_Impl::ConstraintSystem filter(*model);
    const Location* map[1] = {open};
    // Constraints with no location come first, in creation order (decay, then later), followed by
    // those of the current location; closed has none of its own.
    EXPECT_EQ(filter.activeConstraints(SystemLocation(map, *model)), (Filter::ConstraintList{decay, later, whileOpen}));
    map[0] = closed;
    EXPECT_EQ(filter.activeConstraints(SystemLocation(map, *model)), (Filter::ConstraintList{decay, later}));
}

TEST_F(FilterStepTest, FactoryMakesEachFilterKindAndNothingForOtherValues) {
    // For the equation system the second cast rules out a KalmanFilter, so the two kinds are told
    // apart.
    const std::vector<std::pair<VexoParameters::FilterType, bool (*)(const Filter*)>> kinds = {
        {VexoParameters::CONSTRAINT_SYSTEM,
         [](const Filter* f) { return dynamic_cast<const VexoFilters_Impl::ConstraintSystem*>(f) != nullptr; }},
        {VexoParameters::SOLVED_CONSTRAINT_SYSTEM,
         [](const Filter* f) { return dynamic_cast<const VexoFilters_Impl::SolvedConstraintSystem*>(f) != nullptr; }},
        {VexoParameters::EQUATION_SYSTEM,
         [](const Filter* f) {
             return dynamic_cast<const VexoFilters_Impl::StateSpaceEquationFilter*>(f) != nullptr &&
                    dynamic_cast<const VexoFilters_Impl::KalmanFilter*>(f) == nullptr;
         }},
        {VexoParameters::KALMAN_FILTER,
         [](const Filter* f) { return dynamic_cast<const VexoFilters_Impl::KalmanFilter*>(f) != nullptr; }},
    };
    for (const auto& kind : kinds) {
        EXPECT_TRUE(kind.second(Filter::createInstance(kind.first, *model).get())) << kind.first;
    }
    // 7 is none of the four listed types, and the factory returns null for it.
    EXPECT_EQ(FilterFactory::createInstance(static_cast<VexoParameters::FilterType>(7), *model), nullptr);
}

// An Inconsistency holds either a time only, a failed constraint, or a list of output variables.
// Holding both a constraint and variables breaks the invariant, and so does a negative time.
TEST(InconsistencyTest, ThreeShapesKeepTheirInvariant) {
    Constraint constraint(new VexoExpressionTreeNodes::ConstantOperandNode(1.0), nullptr, false);
    const Variable* none = nullptr;
    // The list holds one null variable pointer, so its size is 1.
    const VexoFilters::Inconsistency timeOnly(2.0), failed(2.0, constraint), outputs(2.0, {none});
    EXPECT_TRUE(timeOnly.invariant());
    EXPECT_EQ(timeOnly.failedConstraint, nullptr);
    EXPECT_EQ(failed.failedConstraint, &constraint);
    EXPECT_EQ(outputs.variables.size(), 1u);
    VexoFilters::Inconsistency both(2.0, constraint);
    both.variables.push_back(none);
    EXPECT_FALSE(both.invariant());
    EXPECT_FALSE(VexoFilters::Inconsistency(-1.0).invariant());
}

} // namespace

namespace {

// With y = x and a reported y = 0.5, x = 0.5 agrees and gives x' = 1 - 0.5 = 0.5, while x = 5
// contradicts the reading. The constraint system reports the model's own constraint. The solved
// system reports an equation it built for y, which the bindings do not know, so setEntailed throws
// out_of_range.
TEST_F(FilterStepTest, BothConstraintKindsFindAnOutputThatContradictsItsReportedValue) {
    // y is computed from x and also reported among the inputs, so the two can disagree.
    const Variable* y = &real("y");
    model->addOutputVariable(*y);
    const Constraint* reading = factory->createConstraint(op(Code::EQUAL, v(*y), v(*x)), false, nullptr, false);
    auto now = telemetry({{u, 1.0}, {y, 0.5}});
    for (auto kind : {VexoParameters::CONSTRAINT_SYSTEM, VexoParameters::SOLVED_CONSTRAINT_SYSTEM}) {
        std::unique_ptr<Filter> filter = FilterFactory::createInstance(kind, *model);
        HybridState inside = stateIn(closed, 0.5, 0.0);
        Candidate candidate({}, 0.0, inside);
        EXPECT_EQ(step(*filter, candidate, 0.0, 0.0, inside, *now, *now).failed, nullptr) << kind;
        EXPECT_EQ(valueOf(inside.getDerivativeValue(*x)), 0.5) << kind;

        HybridState outside = stateIn(closed, 5.0, 0.0);
        const Constraint* failed = step(*filter, candidate, 0.0, 0.0, outside, *now, *now).failed;
        ASSERT_NE(failed, nullptr) << kind;
        EXPECT_EQ(failed->getVariables().count(y), 1u) << kind;
        if (kind == VexoParameters::CONSTRAINT_SYSTEM) {
            EXPECT_EQ(failed, reading);
        } else {
            EXPECT_NE(failed, reading) << "the solved equation of y, not the model's constraint";
            EXPECT_THROW(bindings().setEntailed(*failed, false), std::out_of_range)
                << "no solved equation stays in the bindings";
        }
        expectNoConstraintMarked();
    }
}

} // namespace

namespace {

// The valve's justification for being open holds opening at 1.0, while a stale justification at
// 7.0 is placed on decay beforehand. A justified run must replace the stale one instead of
// building on it.
TEST_F(FilterStepTest, JustifiedPropagationStartsFromTheLocationsAndNothingElse) {
    const Constraint* whileOpen = factory->createConstraint(op(Code::EQUAL, v(*u), c(3)), false, open, false);
    VexoJustification::LocationJustification beingOpen, stale;
    beingOpen.addTransition(1.0, *opening);
    valve->setJustification(*open, beingOpen);
    stale.addTransition(7.0, *jamming);
    bindings().setJustification(*decay, stale); // left over from another candidate

    VexoFilters_Impl::ConstraintSystem filter(*model);
    const Location* map[1] = {open};
    const SystemLocation locations(map, *model);
    auto now = telemetry({});
    // simulateInternal is called directly with justification on, using the active constraints of
    // the open location.
    EXPECT_EQ(
        filter.simulateInternal(1.0, locations, filter.activeConstraints(locations), *now, true, model->getBindings()),
        nullptr);

    VexoJustification::Justification::TransitionSet found;
    bindings().getJustification(*whileOpen).getTransitions(found, 1.0);
    EXPECT_EQ(found, VexoJustification::Justification::TransitionSet{opening});
    found.clear();
    bindings().getJustification(*decay).getTransitions(found, 7.0);
    EXPECT_TRUE(found.empty()) << "a persistent constraint rests on no earlier assumption";
    found.clear();
    bindings().getJustification(*decay).getTransitions(found, 1.0);
    EXPECT_EQ(found, VexoJustification::Justification::TransitionSet{opening}) << "it learns through u";
}

} // namespace

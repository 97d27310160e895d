/*
 * Predicts one step of one candidate's hybrid state through the model's shared Bindings, which
 * every stage clears and refills before it propagates. simulateOneStep first notes which states
 * are known and where the crossing search starts, then fires the candidate's unguarded transitions
 * and advances by either an Euler or a Runge-Kutta path. Both paths end in finalStage: the
 * advanced state is loaded into the bindings, the active constraints are propagated by the
 * subclass's simulateInternal, and the result is saved back into the state. After a step with
 * first-enabled transitions and no resets, followCrossings moves the state back to where an
 * autonomous guard first holds and predicts the rest of the step from there. The Runge-Kutta
 * stages, stage resets and active-constraint list are members reused from step to step.
 */
#include "filters/Filter.h"

#include "filters/FilterFactory.h"
#include "filters/GuardCrossing.h"
#include "filters/StateVariableAdvancer.h"
#include "filters/SystemLocationAdvancer.h"
#include "loading/Parameters.h"
#include "loading/Telemetry.h"
#include "model/Bindings.h"
#include "model/Component.h"
#include "model/Location.h"
#include "model/SystemLocation.h"
#include "model/SystemModel.h"
#include "model/Transition.h"
#include "reasoning/Candidate.h"
#include "values/IntervalValue.h"
#include "values/RealValue.h"
#include "values/Value.h"

namespace VexoFilters {

using VexoParameters::Parameters;
using VexoSystemModel::Transition;

// The advancer chooses autonomous mode changes using the model's own bindings; the crossing helper
// gets the state and autonomous variable lists, whose start and end values followCrossings
// compares.
Filter::Filter(const VexoSystemModel::SystemModel& model)
    : m_model(model), m_advancer(std::make_unique<VexoFilters_Impl::SystemLocationAdvancer>(
                          model.getVariablePartition().autonomous, model.getBindings())),
      m_crossing(std::make_unique<VexoFilters_Impl::GuardCrossing>(model.getVariablePartition().states,
                                                                   model.getVariablePartition().autonomous)) {}

Filter::~Filter() = default;

void Filter::restoreState(const HybridState& state, const Bindings& bindings) { state.restoreToSystemModel(bindings); }

void Filter::saveState(HybridState& state, const Bindings& bindings) const { state.saveFromSystemModel(bindings); }

// A zero or negative dt leaves the state untouched, so a stage with step 0.0 (as followCrossings
// uses) only propagates.
void Filter::advanceState(HybridState& state, double dt, const ResetMap& resets) {
    if (dt > 0.0) {
        // A fresh advancer over the state variables is built for each call, so no advancing state
        // survives between calls.
        VexoFilters_Impl::StateVariableAdvancer(getStateVariables()).advanceState(state, dt, resets);
    }
}

void Filter::advanceState(HybridState& state, HybridState& rates, double dt, const ResetMap& resets) {
    if (dt > 0.0) {
        // The state is moved by dt using the derivatives held in rates rather than its own.
        VexoFilters_Impl::StateVariableAdvancer(getStateVariables()).advanceState(state, rates, dt, resets);
    }
}

void Filter::advanceState(HybridState& state, HybridState& k2, HybridState& k3, HybridState& k4, double dt,
                          const ResetMap& resets) {
    if (dt > 0.0) {
        // The state's own derivatives and those of the three stages are combined over dt.
        VexoFilters_Impl::StateVariableAdvancer(getStateVariables()).advanceState(state, k2, k3, k4, dt, resets);
    }
}

const Filter::Constraint* Filter::simulateOneStep(const Candidate& candidate, double time, double dt,
                                                  HybridState& state, const Telemetry& current,
                                                  const Telemetry& previous, bool justify, ResetMap& resets,
                                                  Bindings& bindings, bool& transitionsApplied) {
    // Both notes are taken before anything changes, so that collectLostStates and the crossing
    // search compare against the step's start.
    noteKnownStates(state);
    m_crossing->noteStart(state);
    const Constraint* failed = nullptr;
    // At time 0 there is no previous time whose commands and inputs could drive the stages.
    if (Parameters::getInstance().getIntegratorType() == VexoParameters::RUNGE_KUTTA && time > 0.0) {
        // Previous telemetry is passed because the stages run at earlier times than the step's
        // end.
        failed = rungeKuttaStep(candidate, time, dt, state, current, previous, justify, resets, bindings,
                                transitionsApplied);
    } else {
        failed = eulerStep(candidate, time, dt, state, current, justify, resets, bindings, transitionsApplied);
    }
    // A step that reset a value has no straight path to place a crossing on.
    if (transitionsApplied && failed == nullptr && resets.empty() && dt > 0.0 &&
        Parameters::getInstance().getTransitionType() == VexoParameters::FIRST_ENABLED) {
        // Only this path searches for crossings; a failed step or one with resets returns as it
        // is.
        failed = followCrossings(time, dt, state, current, justify, resets, bindings);
    }
    // Runs on every path, including a step that returned early because a transition did not match.
    collectLostStates(state);
    return failed;
}

namespace {

// Booleans and enumerations always hold some value; a numeric value may know nothing at all.
bool isKnown(const VexoValue::Value* value) {
    // A missing value counts as unknown, so a state variable absent from the state is never
    // reported as lost.
    if (value == nullptr) {
        return false;
    }
    if (value->getType() == VexoValue::REAL) {
        return static_cast<const VexoValue::RealValue*>(value)->isKnown();
    }
    if (value->getType() == VexoValue::INTERVAL) {
        // A maximal interval bounds nothing, so it is treated as no knowledge.
        return !static_cast<const VexoValue::IntervalValue*>(value)->getInterval().isMaximal();
    }
    return true;
}

} // namespace

// Entries line up by index with getStateVariables(), which collectLostStates relies on.
void Filter::noteKnownStates(const HybridState& state) {
    const VariableList& states = getStateVariables();
    m_knownBefore.resize(states.size());
    for (std::size_t i = 0; i < states.size(); ++i) {
        m_knownBefore[i] = isKnown(state.getValue(*states[i]));
    }
}

void Filter::collectLostStates(const HybridState& state) {
    m_lostStates.clear();
    const VariableList& states = getStateVariables();
    for (std::size_t i = 0; i < states.size(); ++i) {
        // Only a change from known to unknown is collected; a state unknown at the start is never
        // listed.
        if (m_knownBefore[i] && !isKnown(state.getValue(*states[i]))) {
            m_lostStates.push_back(states[i]);
        }
    }
}

const Filter::Constraint* Filter::eulerStep(const Candidate& candidate, double time, double dt, HybridState& state,
                                            const Telemetry& current, bool justify, ResetMap& resets,
                                            Bindings& bindings, bool& transitionsApplied) {
    // Justification is updated only when justify is set; on a mismatched transition the step stops
    // here with no advance and no propagation.
    transitionsApplied = fireTransitions(candidate, state, time, resets, !justify);
    if (!transitionsApplied) {
        return nullptr;
    }
    // Commands and variables are reset before inputs are set, so the advancer evaluates guards
    // against this step's commands and inputs only.
    beginStage(current, bindings);
    setInputs(current, state, bindings);
    // Locations are chosen before the state moves, so the Euler advance uses the new locations'
    // resets.
    advanceLocationAndState(state, dt, justify, resets);
    return finalStage(state, current, time, justify, bindings);
}

// The stages use the previous time's commands and inputs and never fail the step; autonomous mode
// changes come after the continuous advance.
const Filter::Constraint* Filter::rungeKuttaStep(const Candidate& candidate, double time, double dt, HybridState& state,
                                                 const Telemetry& current, const Telemetry& previous, bool justify,
                                                 ResetMap& resets, Bindings& bindings, bool& transitionsApplied) {
    // Example: dt = 0.2 gives h = 0.1; s2 and s3 are propagated at time - 0.1 and s4 at time, each
    // under the previous telemetry.
    const double h = dt / 2.0;
    // Every stage starts from the state as it is now: it changes only after the stages.
    HybridState& s2 = stageFrom(0, state);
    // Resets left over from an earlier step must not reach the stages.
    m_stageResets.clear();
    // s2 moves by h using its own derivatives, s3 by h using s2's, and s4 by the whole dt using
    // s3's.
    intermediateStage(s2, nullptr, h, time - h, previous, justify, bindings);
    HybridState& s3 = stageFrom(1, state);
    intermediateStage(s3, &s2, h, time - h, previous, justify, bindings);
    HybridState& s4 = stageFrom(2, state);
    // The fourth stage starts after the candidate's own mode changes, and takes their resets.
    fireTransitions(candidate, s4, time, m_stageResets, true);
    intermediateStage(s4, &s3, dt, time, previous, justify, bindings);
    // The stage resets are cleared here so that they never reach the real state's advance.
    m_stageResets.clear();

    // Only now are the candidate's transitions fired on the real state, so s4's firing did not
    // affect it.
    transitionsApplied = fireTransitions(candidate, state, time, resets, !justify);
    if (!transitionsApplied) {
        return nullptr;
    }
    beginStage(current, bindings);
    // Unlike eulerStep, the continuous advance comes before the location choice, and the stage
    // derivatives are combined here.
    advanceState(state, s2, s3, s4, dt, resets);
    setInputs(current, state, bindings);
    std::set<HybridState*> unused;
    advanceLocation(state, unused, justify, resets);
    // The state is already advanced: the chosen transitions' resets take effect now, at the step's end.
    applyResets(state, m_advancer->getResetValues());
    return finalStage(state, current, time, justify, bindings);
}

// A guard that starts to hold during the step fires where it is crossed: the state is taken back to
// the crossing, the transition and its resets are applied there, and the rest of the step is
// predicted in the new locations.
const Filter::Constraint* Filter::followCrossings(double time, double dt, HybridState& state, const Telemetry& current,
                                                  bool justify, ResetMap& resets, Bindings& bindings) {
    const Constraint* failed = nullptr;
    // Each crossing measures its fraction against the part of the step left after the previous
    // crossing.
    double remaining = dt;
    for (unsigned n = 0; n < MAXIMUM_CROSSINGS_PER_STEP && failed == nullptr; ++n) {
        // Takes the end values from the bindings just saved by finalStage.
        m_crossing->noteEnd(bindings);
        double fraction = 0.0;
        const SystemLocation* next = locateCrossing(state.getLocations(), bindings, fraction);
        if (next == nullptr) {
            break;
        }
        // The state is moved back to the crossing before the chosen transition's resets are
        // recorded and applied.
        m_crossing->moveState(fraction, state);
        resets.insert(m_advancer->getResetValues());
        applyResets(state, m_advancer->getResetValues());
        state.setNextLocation(*next, justify);
        // Example: dt = 0.2 and fraction 0.25 give left = 0.15, so the crossing lies at time -
        // 0.15; a further crossing at fraction 0.5 leaves 0.075.
        const double left = remaining * (1.0 - fraction);
        // With step 0.0 this only propagates the moved state in its new locations, giving
        // derivatives for the remainder.
        intermediateStage(state, nullptr, 0.0, time - left, current, justify, bindings);
        // The crossing point becomes the start against which the next crossing is sought.
        m_crossing->noteStart(state);
        advanceRemainder(state, left, time, current, justify, bindings);
        remaining = left;
        beginStage(current, bindings);
        setInputs(current, state, bindings);
        // The loop ends on a failure, when no further crossing is found, or after
        // MAXIMUM_CROSSINGS_PER_STEP crossings.
        failed = finalStage(state, current, time, justify, bindings);
    }
    return failed;
}

// Bisects the step for the first fraction at which some guard holds. A guard that holds already at
// the start is left to the next step's choice of locations.
const Filter::SystemLocation* Filter::locateCrossing(const SystemLocation& here, Bindings& bindings, double& fraction) {
    // A fraction of 0.0 installs the autonomous values from the step's start.
    m_crossing->installAutonomous(0.0, bindings);
    if (m_advancer->enabledSuccessor(here) != nullptr) {
        return nullptr;
    }
    // No guard holding at the end of the step means no crossing is sought, even if one held and
    // cleared in between.
    m_crossing->installAutonomous(1.0, bindings);
    if (m_advancer->enabledSuccessor(here) == nullptr) {
        return nullptr;
    }
    // Invariant: no successor is enabled at low and one is enabled at high, so the first crossing
    // lies between them.
    double low = 0.0;
    double high = 1.0;
    for (unsigned i = 0; i < CROSSING_BISECTIONS; ++i) {
        const double middle = (low + high) / 2.0;
        m_crossing->installAutonomous(middle, bindings);
        (m_advancer->enabledSuccessor(here) != nullptr ? high : low) = middle;
    }
    // high is taken rather than low so that the returned successor's guard really holds at the
    // fraction.
    fraction = high;
    // The last bisection may have installed the middle on the low side, so high is installed again
    // before the successor is chosen.
    m_crossing->installAutonomous(high, bindings);
    return m_advancer->enabledSuccessor(here);
}

void Filter::advanceRemainder(HybridState& state, double left, double time, const Telemetry& current, bool justify,
                              Bindings& bindings) {
    m_stageResets.clear();
    // An Euler remainder is a single advance over left with the derivatives propagated at the
    // crossing.
    if (Parameters::getInstance().getIntegratorType() != VexoParameters::RUNGE_KUTTA) {
        advanceState(state, left, m_stageResets);
        return;
    }
    // Same stage scheme as rungeKuttaStep, but the stages use current telemetry because the
    // remainder lies after the crossing.
    const double h = left / 2.0;
    HybridState& s2 = stageFrom(0, state);
    intermediateStage(s2, nullptr, h, time - h, current, justify, bindings);
    HybridState& s3 = stageFrom(1, state);
    intermediateStage(s3, &s2, h, time - h, current, justify, bindings);
    HybridState& s4 = stageFrom(2, state);
    intermediateStage(s4, &s3, left, time, current, justify, bindings);
    advanceState(state, s2, s3, s4, left, m_stageResets);
}

// The stages are kept from step to step, so a warm step copies values into them in place.
Filter::HybridState& Filter::stageFrom(std::size_t index, const HybridState& state) {
    // Slots 0, 1 and 2 hold s2, s3 and s4 respectively.
    std::unique_ptr<HybridState>& stage = m_stages[index];
    if (stage) {
        *stage = state;
    } else {
        stage = std::make_unique<HybridState>(state);
    }
    return *stage;
}

void Filter::applyResets(HybridState& state, const ResetMap& resets) const {
    for (const Variable* variable : getStateVariables()) {
        const VexoValue::Value* value = state.getValue(*variable);
        const VexoValue::Value* reset = resets.getValue(*variable);
        // Only variables that both appear in the state and have a reset value change; the rest
        // keep their values.
        if (value != nullptr && reset != nullptr) {
            *value = *reset;
        }
    }
}

// Both paths end alike: the advanced state is predicted at `time` with the current reported states
// and inputs, and saved for the next step. Choosing the location loaded the previous time's
// autonomous values; left in place they would contradict the advanced state.
const Filter::Constraint* Filter::finalStage(HybridState& state, const Telemetry& current, double time, bool justify,
                                             Bindings& bindings) {
    initializeVariables(getAutonomousVariables(), bindings);
    restoreState(state, bindings);
    // Reported states are set after restoring the state, so in the bindings they take the place of
    // the predicted values.
    setStates(current, bindings);
    setInputs(current, state, bindings);
    const Constraint* failed = propagate(state, current, time, justify, bindings);
    // The saved state also takes the values that propagation derived.
    saveState(state, bindings);
    return failed;
}

void Filter::intermediateStage(HybridState& stage, HybridState* rates, double step, double time,
                               const Telemetry& previous, bool justify, Bindings& bindings) {
    // Uses the previous telemetry's commands for a stage of rungeKuttaStep, and current ones when
    // advanceRemainder passes them.
    beginStage(previous, bindings);
    if (rates == nullptr) {
        advanceState(stage, step, m_stageResets);
    } else {
        advanceState(stage, *rates, step, m_stageResets);
    }
    setInputs(previous, stage, bindings);
    restoreState(stage, bindings);
    // The returned failure is dropped: a stage never fails the step.
    propagate(stage, previous, time, justify, bindings);
    saveState(stage, bindings);
}

void Filter::beginStage(const Telemetry& telemetry, Bindings& bindings) const {
    // Commands are bound before variables are re-initialized, and telemetry values are set only
    // after both.
    initializeCommands(telemetry.getCommands(), bindings);
    initializeVariables(m_model.getVariables(), bindings);
}

void Filter::setStates(const Telemetry& telemetry, Bindings& bindings) {
    for (const auto& entry : telemetry.getStateValues()) {
        // Each reported state value is bound as given, with no check against the model's
        // partition.
        bindings.set(*entry.first, *entry.second);
    }
}

// The state carries the inputs reported on its way, so an input reported only when it changes
// keeps its value in every candidate's own history.
void Filter::setInputs(const Telemetry& telemetry, HybridState& state, Bindings& bindings) {
    // Example: under HOLD_INPUTS, an input reported as 5 at one step and missing from the next is
    // bound to 5 again from the state's held inputs.
    const bool hold = Parameters::getInstance().getMissingInputs() == VexoParameters::HOLD_INPUTS;
    const Telemetry::ValueMap& reported = telemetry.getInputValues();
    for (const auto& entry : reported) {
        bindings.set(*entry.first, *entry.second);
        if (hold) {
            state.holdInput(*entry.first, *entry.second);
        }
    }
    if (!hold) {
        return;
    }
    for (const auto& held : state.getHeldInputs()) {
        // A reported value always wins over a held one, so a held input is used only when missing
        // from this report.
        if (reported.count(held.first) == 0) {
            bindings.set(*held.first, *held.second);
        }
    }
}

const Filter::Constraint* Filter::propagate(const HybridState& state, const Telemetry& telemetry, double time,
                                            bool justify, Bindings& bindings) {
    // Constraints come from the reference location that the advancer gives for the state's
    // locations, not from the locations directly.
    const SystemLocation& reference = m_advancer->getReferenceSystemLocation(state.getLocations());
    collectActiveConstraints(reference, m_active);
    return simulateInternal(time, reference, m_active, telemetry, justify, bindings);
}

bool Filter::fireTransitions(const Candidate& candidate, HybridState& state, double time, ResetMap& resets,
                             bool skipJustification) const {
    FiredTransitions fired;
    // Transitions fire in the order the candidate lists them, and each sees the locations left by
    // the one before.
    for (const Transition* transition : candidate.getUnguardedTransitions(time)) {
        if (!fireTransition(*transition, state.getLocations(), fired, resets)) {
            // Stops at the first transition whose source location is not current; the locations
            // and resets changed by earlier transitions stay changed.
            return false;
        }
    }
    if (!skipJustification) {
        state.updateJustification(time, fired);
    }
    return true;
}

bool Filter::fireTransition(const Transition& transition, SystemLocation& locations, FiredTransitions& fired,
                            ResetMap& resets) const {
    const VexoSystemModel::Component& component = transition.getFrom().getComponent();
    // A transition fires only from its component's current location.
    if (locations.getLocation(component) != &transition.getFrom()) {
        return false;
    }
    locations.setLocation(component, transition.getTo());
    fired.emplace(&component, &transition);
    resets.insert(transition.getResets());
    return true;
}

Filter::ConstraintList Filter::activeConstraints(const SystemLocation& locations) const {
    ConstraintList active;
    collectActiveConstraints(locations, active);
    return active;
}

void Filter::collectActiveConstraints(const SystemLocation& locations, ConstraintList& out) const {
    const ConstraintList& persistent = m_model.getConstraints();
    // Persistent constraints come first, followed by those of the given locations, which are
    // appended.
    out.assign(persistent.begin(), persistent.end());
    m_model.getLocationConstraints(locations, out);
}

void Filter::advanceLocationAndState(HybridState& state, double dt, bool justify, ResetMap& resets) {
    std::set<HybridState*> unused;
    advanceLocation(state, unused, justify, resets);
    advanceState(state, dt, resets);
}

void Filter::advanceLocation(HybridState& state, std::set<HybridState*>&, bool justify, ResetMap& resets) {
    const Parameters& parameters = Parameters::getInstance();
    // The transition type and number of samples come from the run parameters at each call.
    m_advancer->advanceSystemLocation(state, parameters.getTransitionType(), parameters.getNumberOfSamples(), justify);
    // Resets from the chosen autonomous transitions are added to the caller's map.
    resets.insert(m_advancer->getResetValues());
}

void Filter::initializeVariables(const VariableList& variables, Bindings& bindings) const {
    for (const Variable* variable : variables) {
        bindings.initialize(*variable);
    }
}

void Filter::initializeCommands(const CommandSet& issued, Bindings& bindings) const {
    for (const VexoSystemModel::Command* command : m_model.getCommands()) {
        // Every model command is bound, true only if it was issued in this telemetry.
        bindings.set(*command, issued.count(command) != 0);
    }
}

const Filter::VariableList& Filter::getInputVariables() const { return m_model.getVariablePartition().inputs; }
const Filter::VariableList& Filter::getStateVariables() const { return m_model.getVariablePartition().states; }
const Filter::VariableList& Filter::getOutputVariables() const { return m_model.getVariablePartition().outputs; }
const Filter::VariableList& Filter::getAutonomousVariables() const { return m_model.getVariablePartition().autonomous; }

// FilterFactory chooses from type the subclass whose simulateInternal does the propagation.
std::unique_ptr<Filter> Filter::createInstance(VexoParameters::FilterType type,
                                               const VexoSystemModel::SystemModel& model) {
    return FilterFactory::createInstance(type, model);
}

} // namespace VexoFilters

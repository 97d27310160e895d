#include "filters/Filter.h"

#include "filters/FilterFactory.h"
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
#include "values/Value.h"

namespace VexoFilters {

using VexoParameters::Parameters;
using VexoSystemModel::Transition;

Filter::Filter(const VexoSystemModel::SystemModel& model)
    : m_model(model), m_advancer(std::make_unique<VexoFilters_Impl::SystemLocationAdvancer>(
                          model.getVariablePartition().autonomous, model.getBindings())) {}

Filter::~Filter() = default;

void Filter::restoreState(const HybridState& state, const Bindings& bindings) { state.restoreToSystemModel(bindings); }

void Filter::saveState(HybridState& state, const Bindings& bindings) const { state.saveFromSystemModel(bindings); }

void Filter::advanceState(HybridState& state, double dt, const ResetMap& resets) {
    if (dt > 0.0) {
        VexoFilters_Impl::StateVariableAdvancer(getStateVariables()).advanceState(state, dt, resets);
    }
}

void Filter::advanceState(HybridState& state, HybridState& rates, double dt, const ResetMap& resets) {
    if (dt > 0.0) {
        VexoFilters_Impl::StateVariableAdvancer(getStateVariables()).advanceState(state, rates, dt, resets);
    }
}

void Filter::advanceState(HybridState& state, HybridState& k2, HybridState& k3, HybridState& k4, double dt,
                          const ResetMap& resets) {
    if (dt > 0.0) {
        VexoFilters_Impl::StateVariableAdvancer(getStateVariables()).advanceState(state, k2, k3, k4, dt, resets);
    }
}

const Filter::Constraint* Filter::simulateOneStep(const Candidate& candidate, double time, double dt,
                                                  HybridState& state, const Telemetry& current,
                                                  const Telemetry& previous, bool justify, ResetMap& resets,
                                                  Bindings& bindings, bool& transitionsApplied) {
    // At time 0 there is no previous time whose commands and inputs could drive the stages.
    if (Parameters::getInstance().getIntegratorType() == VexoParameters::RUNGE_KUTTA && time > 0.0) {
        return rungeKuttaStep(candidate, time, dt, state, current, previous, justify, resets, bindings,
                              transitionsApplied);
    }
    return eulerStep(candidate, time, dt, state, current, justify, resets, bindings, transitionsApplied);
}

const Filter::Constraint* Filter::eulerStep(const Candidate& candidate, double time, double dt, HybridState& state,
                                            const Telemetry& current, bool justify, ResetMap& resets,
                                            Bindings& bindings, bool& transitionsApplied) {
    transitionsApplied = fireTransitions(candidate, state, time, resets, !justify);
    if (!transitionsApplied) {
        return nullptr;
    }
    beginStage(current, bindings);
    setValues(current, false, bindings);
    advanceLocationAndState(state, dt, justify, resets);
    return finalStage(state, current, time, justify, bindings);
}

// The stages use the previous time's commands and inputs and never fail the step; autonomous mode
// changes come after the continuous advance.
const Filter::Constraint* Filter::rungeKuttaStep(const Candidate& candidate, double time, double dt, HybridState& state,
                                                 const Telemetry& current, const Telemetry& previous, bool justify,
                                                 ResetMap& resets, Bindings& bindings, bool& transitionsApplied) {
    const double h = dt / 2.0;
    const HybridState s1(state);
    HybridState s2(s1);
    m_stageResets.clear();
    intermediateStage(s2, nullptr, h, time - h, previous, justify, bindings);
    HybridState s3(s1);
    intermediateStage(s3, &s2, h, time - h, previous, justify, bindings);
    HybridState s4(s1);
    // The fourth stage starts after the candidate's own mode changes, and takes their resets.
    fireTransitions(candidate, s4, time, m_stageResets, true);
    intermediateStage(s4, &s3, dt, time, previous, justify, bindings);
    m_stageResets.clear();

    transitionsApplied = fireTransitions(candidate, state, time, resets, !justify);
    if (!transitionsApplied) {
        return nullptr;
    }
    beginStage(current, bindings);
    advanceState(state, s2, s3, s4, dt, resets);
    setValues(current, false, bindings);
    std::set<HybridState*> unused;
    advanceLocation(state, unused, justify, resets);
    return finalStage(state, current, time, justify, bindings);
}

// Both paths end alike: the advanced state is predicted at `time` with the current reported states
// and inputs, and saved for the next step. Choosing the location loaded the previous time's
// autonomous values; left in place they would contradict the advanced state.
const Filter::Constraint* Filter::finalStage(HybridState& state, const Telemetry& current, double time, bool justify,
                                             Bindings& bindings) {
    initializeVariables(getAutonomousVariables(), bindings);
    restoreState(state, bindings);
    setValues(current, true, bindings);
    setValues(current, false, bindings);
    const Constraint* failed = propagate(state, current, time, justify, bindings);
    saveState(state, bindings);
    return failed;
}

void Filter::intermediateStage(HybridState& stage, HybridState* rates, double step, double time,
                               const Telemetry& previous, bool justify, Bindings& bindings) {
    beginStage(previous, bindings);
    if (rates == nullptr) {
        advanceState(stage, step, m_stageResets);
    } else {
        advanceState(stage, *rates, step, m_stageResets);
    }
    setValues(previous, false, bindings);
    restoreState(stage, bindings);
    propagate(stage, previous, time, justify, bindings);
    saveState(stage, bindings);
}

void Filter::beginStage(const Telemetry& telemetry, Bindings& bindings) const {
    initializeCommands(telemetry.getCommands(), bindings);
    initializeVariables(m_model.getVariables(), bindings);
}

void Filter::setValues(const Telemetry& telemetry, bool states, Bindings& bindings) {
    for (const auto& entry : states ? telemetry.getStateValues() : telemetry.getInputValues()) {
        bindings.set(*entry.first, *entry.second);
    }
}

const Filter::Constraint* Filter::propagate(const HybridState& state, const Telemetry& telemetry, double time,
                                            bool justify, Bindings& bindings) {
    const SystemLocation& reference = m_advancer->getReferenceSystemLocation(state.getLocations());
    collectActiveConstraints(reference, m_active);
    return simulateInternal(time, reference, m_active, telemetry, justify, bindings);
}

bool Filter::fireTransitions(const Candidate& candidate, HybridState& state, double time, ResetMap& resets,
                             bool skipJustification) const {
    FiredTransitions fired;
    for (const Transition* transition : candidate.getUnguardedTransitions(time)) {
        if (!fireTransition(*transition, state.getLocations(), fired, resets)) {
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
    m_advancer->advanceSystemLocation(state, parameters.getTransitionType(), parameters.getNumberOfSamples(), justify);
    resets.insert(m_advancer->getResetValues());
}

void Filter::initializeVariables(const VariableList& variables, Bindings& bindings) const {
    for (const Variable* variable : variables) {
        bindings.initialize(*variable);
    }
}

void Filter::initializeCommands(const CommandSet& issued, Bindings& bindings) const {
    for (const VexoSystemModel::Command* command : m_model.getCommands()) {
        bindings.set(*command, issued.count(command) != 0);
    }
}

const Filter::VariableList& Filter::getInputVariables() const { return m_model.getVariablePartition().inputs; }
const Filter::VariableList& Filter::getStateVariables() const { return m_model.getVariablePartition().states; }
const Filter::VariableList& Filter::getOutputVariables() const { return m_model.getVariablePartition().outputs; }
const Filter::VariableList& Filter::getAutonomousVariables() const { return m_model.getVariablePartition().autonomous; }

std::unique_ptr<Filter> Filter::createInstance(VexoParameters::FilterType type,
                                               const VexoSystemModel::SystemModel& model) {
    return FilterFactory::createInstance(type, model);
}

} // namespace VexoFilters

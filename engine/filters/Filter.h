#pragma once

#include <memory>
#include <set>
#include <vector>

#include "filters/ResetMap.h"
#include "loading/RunParameterTypes.h"
#include "model/HybridState.h"

namespace VexoCandidate {
class Candidate;
}

namespace VexoScenarioManager {
class Telemetry;
}

namespace VexoSystemModel {
class Bindings;
class Command;
class Constraint;
class SystemLocation;
class SystemModel;
class Transition;
class Variable;
} // namespace VexoSystemModel

namespace VexoFilters_Impl {
class GuardCrossing;
class SystemLocationAdvancer;
} // namespace VexoFilters_Impl

namespace VexoFilters {

// Predicts one time step of one candidate: fires its mode changes, advances the continuous state
// and the autonomous mode changes, and propagates the active constraints. Each kind of filter
// supplies only the inner propagation.
class Filter {
public:
    using Bindings = VexoSystemModel::Bindings;
    using Candidate = VexoCandidate::Candidate;
    using CommandSet = std::set<const VexoSystemModel::Command*>;
    using Constraint = VexoSystemModel::Constraint;
    using ConstraintList = std::vector<const Constraint*>;
    using FiredTransitions = VexoSystemModel::HybridState::FiredTransitions;
    using HybridState = VexoSystemModel::HybridState;
    using SystemLocation = VexoSystemModel::SystemLocation;
    using Telemetry = VexoScenarioManager::Telemetry;
    using Variable = VexoSystemModel::Variable;
    using VariableList = std::vector<const Variable*>;

    explicit Filter(const VexoSystemModel::SystemModel& model);
    virtual ~Filter();
    Filter(const Filter&) = delete;
    Filter& operator=(const Filter&) = delete;

    virtual const Constraint* simulateInternal(double time, const SystemLocation& referenceLocation,
                                               const ConstraintList& activeConstraints, const Telemetry& telemetry,
                                               bool justify, Bindings& bindings) = 0;
    virtual void restoreState(const HybridState& state, const Bindings& bindings);
    virtual void saveState(HybridState& state, const Bindings& bindings) const;
    virtual void advanceState(HybridState& state, double dt, const ResetMap& resets);
    virtual void advanceState(HybridState& state, HybridState& rates, double dt, const ResetMap& resets);
    virtual void advanceState(HybridState& state, HybridState& k2, HybridState& k3, HybridState& k4, double dt,
                              const ResetMap& resets);

    const Constraint* simulateOneStep(const Candidate& candidate, double time, double dt, HybridState& state,
                                      const Telemetry& current, const Telemetry& previous, bool justify,
                                      ResetMap& resets, Bindings& bindings, bool& transitionsApplied);
    bool fireTransitions(const Candidate& candidate, HybridState& state, double time, ResetMap& resets,
                         bool skipJustification) const;
    bool fireTransition(const VexoSystemModel::Transition& transition, SystemLocation& locations,
                        FiredTransitions& fired, ResetMap& resets) const;
    ConstraintList activeConstraints(const SystemLocation& locations) const;
    void advanceLocationAndState(HybridState& state, double dt, bool justify, ResetMap& resets);
    // The set of states is not used.
    void advanceLocation(HybridState& state, std::set<HybridState*>& states, bool justify, ResetMap& resets);
    void initializeVariables(const VariableList& variables, Bindings& bindings) const;
    void initializeCommands(const CommandSet& issued, Bindings& bindings) const;

    const VariableList& getInputVariables() const;
    const VariableList& getStateVariables() const;
    const VariableList& getOutputVariables() const;
    const VariableList& getAutonomousVariables() const;
    // The state variables that the last step turned from known to Unknown.
    const VariableList& getStatesMadeUnknown() const { return m_lostStates; }
    bool invariant() const { return m_advancer != nullptr; }

    static std::unique_ptr<Filter> createInstance(VexoParameters::FilterType type,
                                                  const VexoSystemModel::SystemModel& model);

protected:
    const VexoSystemModel::SystemModel& getSystemModel() const { return m_model; }

private:
    const Constraint* eulerStep(const Candidate& candidate, double time, double dt, HybridState& state,
                                const Telemetry& current, bool justify, ResetMap& resets, Bindings& bindings,
                                bool& transitionsApplied);
    const Constraint* rungeKuttaStep(const Candidate& candidate, double time, double dt, HybridState& state,
                                     const Telemetry& current, const Telemetry& previous, bool justify,
                                     ResetMap& resets, Bindings& bindings, bool& transitionsApplied);
    // One intermediate stage: `stage` is advanced by `step` with the derivatives of `rates` (its own
    // when null), then propagated under `previous` at `time`; its failures are ignored.
    void intermediateStage(HybridState& stage, HybridState* rates, double step, double time, const Telemetry& previous,
                           bool justify, Bindings& bindings);
    const Constraint* followCrossings(double time, double dt, HybridState& state, const Telemetry& current,
                                      bool justify, ResetMap& resets, Bindings& bindings);
    const SystemLocation* locateCrossing(const SystemLocation& here, Bindings& bindings, double& fraction);
    void advanceRemainder(HybridState& state, double left, double time, const Telemetry& current, bool justify,
                          Bindings& bindings);
    // Runge-Kutta stage `index` (0 to 2) set to a copy of `state`.
    HybridState& stageFrom(std::size_t index, const HybridState& state);
    void applyResets(HybridState& state, const ResetMap& resets) const;
    void beginStage(const Telemetry& telemetry, Bindings& bindings) const;
    const Constraint* finalStage(HybridState& state, const Telemetry& current, double time, bool justify,
                                 Bindings& bindings);
    const Constraint* propagate(const HybridState& state, const Telemetry& telemetry, double time, bool justify,
                                Bindings& bindings);
    void collectActiveConstraints(const SystemLocation& locations, ConstraintList& out) const;
    static void setStates(const Telemetry& telemetry, Bindings& bindings);
    static void setInputs(const Telemetry& telemetry, HybridState& state, Bindings& bindings);
    void noteKnownStates(const HybridState& state);
    void collectLostStates(const HybridState& state);

    // A chattering guard could cross again and again within one step; past this count the rest of the
    // step stays in the locations reached.
    static constexpr unsigned MAXIMUM_CROSSINGS_PER_STEP = 8;
    // Places a crossing within a 2^-40 part of the step.
    static constexpr unsigned CROSSING_BISECTIONS = 40;

    const VexoSystemModel::SystemModel& m_model;
    std::unique_ptr<VexoFilters_Impl::SystemLocationAdvancer> m_advancer;
    std::unique_ptr<VexoFilters_Impl::GuardCrossing> m_crossing;
    // Scratch space reused from step to step so that warm steps need no fresh memory.
    ConstraintList m_active;
    ResetMap m_stageResets;
    std::vector<bool> m_knownBefore;
    VariableList m_lostStates;
    std::unique_ptr<HybridState> m_stages[3];
};

} // namespace VexoFilters

#pragma once

#include <vector>

#include "values/Interval.h"

namespace VexoSystemModel {
class Bindings;
class HybridState;
class Variable;
} // namespace VexoSystemModel

namespace VexoFilters_Impl {

// The straight path of one step from its start to its end: the state and autonomous values at a
// fraction of the step, found by linear interpolation between the two ends. Used to place a
// guard's crossing within the step.
class GuardCrossing {
public:
    using VariableList = std::vector<const VexoSystemModel::Variable*>;
    using HybridState = VexoSystemModel::HybridState;

    GuardCrossing(const VariableList& states, const VariableList& autonomous)
        : m_states(states), m_autonomous(autonomous) {}

    // The start of the step: the values `state` holds now.
    void noteStart(const HybridState& state);
    // The end of the step: the autonomous values the bindings hold now.
    void noteEnd(const VexoSystemModel::Bindings& bindings);
    // Sets the autonomous variables known at both ends to their values at `fraction` of the step.
    void installAutonomous(double fraction, const VexoSystemModel::Bindings& bindings) const;
    // Moves the state variables of `state`, which holds the end of the step, back to `fraction`.
    void moveState(double fraction, HybridState& state) const;

private:
    static VexoUtilities::Interval between(const VexoUtilities::Interval& from, const VexoUtilities::Interval& to,
                                           double fraction);

    const VariableList& m_states;
    const VariableList& m_autonomous;
    // Maximal where nothing is known.
    std::vector<VexoUtilities::Interval> m_startStates;
    std::vector<VexoUtilities::Interval> m_startAutonomous;
    std::vector<VexoUtilities::Interval> m_endAutonomous;
};

} // namespace VexoFilters_Impl

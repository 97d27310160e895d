#pragma once

#include <vector>

#include "filters/ResetMap.h"

namespace VexoValue {
class Value;
}

namespace VexoSystemModel {
class HybridState;
class Variable;
} // namespace VexoSystemModel

namespace VexoFilters_Impl {

// Integrates the state variables of a hybrid state over one time step. Made on the spot for each
// advance; it keeps nothing but the list it works on.
class StateVariableAdvancer {
public:
    using VariableList = std::vector<const VexoSystemModel::Variable*>;
    using HybridState = VexoSystemModel::HybridState;
    using ResetMap = VexoFilters::ResetMap;

    explicit StateVariableAdvancer(const VariableList& stateVariables) : m_stateVariables(stateVariables) {}

    // One explicit Euler step with the state's own derivatives.
    void advanceState(HybridState& state, double dt, const ResetMap& resets) const;
    // A step of `state` by `dt` with the derivatives held in `rates`.
    void advanceState(HybridState& state, HybridState& rates, double dt, const ResetMap& resets) const;
    // The fourth-order Runge-Kutta combination; `state` holds the first stage's derivatives.
    void advanceState(HybridState& state, HybridState& k2, HybridState& k3, HybridState& k4, double dt,
                      const ResetMap& resets) const;

    bool invariant() const;

private:
    // `rateOf(variable, value)` gives a numeric variable's rate (null when unknown); a Boolean or
    // enumeration variable takes the next value held in `nextValues`' derivative slot.
    template <typename RateOf>
    void advanceVariables(HybridState& state, const HybridState& nextValues, double step, const ResetMap& resets,
                          RateOf rateOf) const;

    const VariableList& m_stateVariables;
};

} // namespace VexoFilters_Impl

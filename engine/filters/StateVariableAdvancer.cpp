#include "filters/StateVariableAdvancer.h"

#include <memory>

#include "model/HybridState.h"
#include "model/Variable.h"
#include "values/IntervalValue.h"
#include "values/RealValue.h"
#include "values/ValuePropagator.h"

namespace VexoFilters_Impl {

using VexoSystemModel::Variable;
using VexoValue::IntervalValue;
using VexoValue::NumericValue;
using VexoValue::RealValue;
using VexoValue::Value;
using VexoValue::ValuePropagator;
using OwnedValue = std::unique_ptr<const Value>;

namespace {

bool isNumeric(const Value& value) {
    return value.getType() == VexoValue::REAL || value.getType() == VexoValue::INTERVAL;
}

// A settable value of `kind`'s kind that knows nothing yet.
OwnedValue unknownLike(const Value& kind) {
    if (kind.getType() == VexoValue::INTERVAL) {
        return std::make_unique<IntervalValue>(nullptr);
    }
    return std::make_unique<RealValue>(nullptr);
}

OwnedValue constantLike(const Value& kind, double magnitude) {
    if (kind.getType() == VexoValue::INTERVAL) {
        return std::make_unique<IntervalValue>(VexoUtilities::Interval(magnitude, magnitude), nullptr, false);
    }
    return std::make_unique<RealValue>(magnitude, nullptr, false);
}

// The operand as the propagator should see it: its interval, in a value the propagator cannot
// narrow. Narrowing operands back from a rounded sum of far apart magnitudes would report a
// contradiction, and the stage states must keep their derivatives anyway.
OwnedValue frozen(const Value& value) {
    const VexoUtilities::Interval interval = isNumeric(value) ? static_cast<const NumericValue&>(value).getInterval()
                                                              : VexoUtilities::Interval::MaximalInterval;
    return std::make_unique<IntervalValue>(interval, nullptr, false);
}

using Propagation = bool (ValuePropagator::*)(const Value&, const Value&) const;

// a op b in a fresh value of `kind`'s kind; false on contradiction.
bool combine(Propagation op, const Value& a, const Value& b, const Value& kind, OwnedValue& result) {
    result = unknownLike(kind);
    return (ValuePropagator(*result).*op)(*frozen(a), *frozen(b));
}

// d1 + 2 d2 + 2 d3 + d4 in values of `kind`'s kind. A missing stage or a contradiction leaves
// nothing known about the rate.
OwnedValue rungeKuttaRate(const Value& kind, const Value* d1, const Value* d2, const Value* d3, const Value* d4) {
    if (d1 == nullptr || d2 == nullptr || d3 == nullptr || d4 == nullptr) {
        return unknownLike(kind);
    }
    const OwnedValue two = constantLike(kind, 2.0);
    OwnedValue twiceD2, twiceD3, first, second, rate;
    const bool combined = combine(&ValuePropagator::propMultiply, *two, *d2, kind, twiceD2) &&
                          combine(&ValuePropagator::propMultiply, *two, *d3, kind, twiceD3) &&
                          combine(&ValuePropagator::propPlus, *d1, *twiceD2, kind, first) &&
                          combine(&ValuePropagator::propPlus, *first, *twiceD3, kind, second) &&
                          combine(&ValuePropagator::propPlus, *second, *d4, kind, rate);
    if (!combined) {
        return unknownLike(kind);
    }
    return rate;
}

void advanceNumeric(const Value& value, const Value* rate, double step) {
    const NumericValue& numeric = static_cast<const NumericValue&>(value);
    if (rate != nullptr) {
        numeric.advanceValue(*rate, step);
        return;
    }
    // No derivative recorded: nothing is known about where the value went.
    numeric.advanceValue(*unknownLike(value), step);
}

} // namespace

template <typename RateOf>
void StateVariableAdvancer::advanceVariables(HybridState& state, const HybridState& nextValues, double step,
                                             const ResetMap& resets, RateOf rateOf) const {
    for (const Variable* variable : m_stateVariables) {
        const Value* value = state.getValue(*variable);
        if (value == nullptr) {
            continue;
        }
        if (const Value* reset = resets.getValue(*variable)) {
            *value = *reset;
        } else if (isNumeric(*value)) {
            if (value->isSettable()) {
                advanceNumeric(*value, rateOf(*variable, *value), step);
            }
        } else if (const Value* next = nextValues.getDerivativeValue(*variable)) {
            *value = *next;
        }
    }
}

void StateVariableAdvancer::advanceState(HybridState& state, double dt, const ResetMap& resets) const {
    if (dt <= 0) {
        return;
    }
    advanceVariables(state, state, dt, resets,
                     [&state](const Variable& variable, const Value&) { return state.getDerivativeValue(variable); });
}

void StateVariableAdvancer::advanceState(HybridState& state, HybridState& rates, double dt,
                                         const ResetMap& resets) const {
    if (dt <= 0) {
        return;
    }
    advanceVariables(state, rates, dt, resets,
                     [&rates](const Variable& variable, const Value&) { return rates.getDerivativeValue(variable); });
}

void StateVariableAdvancer::advanceState(HybridState& state, HybridState& k2, HybridState& k3, HybridState& k4,
                                         double dt, const ResetMap& resets) const {
    if (dt <= 0) {
        return;
    }
    OwnedValue rate;
    advanceVariables(state, state, dt / 6, resets, [&](const Variable& variable, const Value& value) {
        rate = rungeKuttaRate(value, state.getDerivativeValue(variable), k2.getDerivativeValue(variable),
                              k3.getDerivativeValue(variable), k4.getDerivativeValue(variable));
        return rate.get();
    });
}

bool StateVariableAdvancer::invariant() const {
    for (const Variable* variable : m_stateVariables) {
        if (variable == nullptr || variable->getDerivative() == nullptr) {
            return false;
        }
    }
    return true;
}

} // namespace VexoFilters_Impl

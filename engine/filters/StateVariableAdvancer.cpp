#include "filters/StateVariableAdvancer.h"

#include <optional>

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

namespace {

bool isNumeric(const Value& value) {
    return value.getType() == VexoValue::REAL || value.getType() == VexoValue::INTERVAL;
}

// A numeric value built in place, of the kind of another: a step makes several per state
// variable, so they live on the stack rather than the heap.
class LocalNumber {
public:
    // A settable value of `kind`'s kind that knows nothing yet.
    const Value& unknownLike(const Value& kind) {
        if (kind.getType() == VexoValue::INTERVAL) {
            return m_interval.emplace(nullptr);
        }
        return m_real.emplace(nullptr);
    }

    const Value& constantLike(const Value& kind, double magnitude) {
        if (kind.getType() == VexoValue::INTERVAL) {
            return m_interval.emplace(VexoUtilities::Interval(magnitude, magnitude), nullptr, false);
        }
        return m_real.emplace(magnitude, nullptr, false);
    }

private:
    std::optional<RealValue> m_real;
    std::optional<IntervalValue> m_interval;
};

// The operand as the propagator should see it: its interval, in a value the propagator cannot
// narrow. Narrowing operands back from a rounded sum of far apart magnitudes would report a
// contradiction, and the stage states must keep their derivatives anyway.
IntervalValue frozen(const Value& value) {
    const VexoUtilities::Interval interval = isNumeric(value) ? static_cast<const NumericValue&>(value).getInterval()
                                                              : VexoUtilities::Interval::MaximalInterval;
    return IntervalValue(interval, nullptr, false);
}

using Propagation = bool (ValuePropagator::*)(const Value&, const Value&) const;

// a op b into `result`, a fresh unknown; false on contradiction.
bool combine(Propagation op, const Value& a, const Value& b, const Value& result) {
    return (ValuePropagator(result).*op)(frozen(a), frozen(b));
}

// d1 + 2 d2 + 2 d3 + d4 in `rate`, of `kind`'s kind. A missing stage or a contradiction leaves
// nothing known about the rate.
const Value& rungeKuttaRate(const Value& kind, const Value* d1, const Value* d2, const Value* d3, const Value* d4,
                            LocalNumber& rate) {
    if (d1 == nullptr || d2 == nullptr || d3 == nullptr || d4 == nullptr) {
        return rate.unknownLike(kind);
    }
    LocalNumber two, twiceD2, twiceD3, first, second;
    const Value& twoValue = two.constantLike(kind, 2.0);
    const Value& twiceD2Value = twiceD2.unknownLike(kind);
    const Value& twiceD3Value = twiceD3.unknownLike(kind);
    const Value& firstValue = first.unknownLike(kind);
    const Value& secondValue = second.unknownLike(kind);
    const Value& rateValue = rate.unknownLike(kind);
    const bool combined = combine(&ValuePropagator::propMultiply, twoValue, *d2, twiceD2Value) &&
                          combine(&ValuePropagator::propMultiply, twoValue, *d3, twiceD3Value) &&
                          combine(&ValuePropagator::propPlus, *d1, twiceD2Value, firstValue) &&
                          combine(&ValuePropagator::propPlus, firstValue, twiceD3Value, secondValue) &&
                          combine(&ValuePropagator::propPlus, secondValue, *d4, rateValue);
    if (!combined) {
        return rate.unknownLike(kind);
    }
    return rateValue;
}

void advanceNumeric(const Value& value, const Value* rate, double step) {
    const NumericValue& numeric = static_cast<const NumericValue&>(value);
    if (rate != nullptr) {
        numeric.advanceValue(*rate, step);
        return;
    }
    // No derivative recorded: nothing is known about where the value went.
    LocalNumber unknown;
    numeric.advanceValue(unknown.unknownLike(value), step);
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
    LocalNumber rate;
    advanceVariables(state, state, dt / 6, resets, [&](const Variable& variable, const Value& value) {
        return &rungeKuttaRate(value, state.getDerivativeValue(variable), k2.getDerivativeValue(variable),
                               k3.getDerivativeValue(variable), k4.getDerivativeValue(variable), rate);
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

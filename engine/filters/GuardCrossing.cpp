/*
 * Records interval values of the state and autonomous variables at the two ends of a step, then
 * writes back values interpolated in a straight line at a fraction of that step. noteStart reads
 * the start state before the step and noteEnd reads the bindings after it. installAutonomous then
 * writes interpolated autonomous values into the bindings, and moveState pulls the state values
 * back from the step's end. Variables with an end not bounded on both sides keep their values.
 */
#include "filters/GuardCrossing.h"

#include <cmath>

#include "model/Bindings.h"
#include "model/HybridState.h"
#include "model/Variable.h"
#include "values/IntervalValue.h"
#include "values/RealValue.h"

namespace VexoFilters_Impl {

using VexoUtilities::Interval;
using VexoValue::Value;

namespace {

// Booleans, enumerations and missing values have no straight path: they count as unknown here.
Interval intervalOf(const Value* value) {
    if (value == nullptr) {
        return Interval::MaximalInterval;
    }
    if (value->getType() == VexoValue::REAL) {
        const auto* real = static_cast<const VexoValue::RealValue*>(value);
        // A known real becomes a point interval, so magnitude 3 gives [3, 3]; an unknown real
        // counts as maximal.
        return real->isKnown() ? Interval(real->getMagnitude(), real->getMagnitude()) : Interval::MaximalInterval;
    }
    if (value->getType() == VexoValue::INTERVAL) {
        return static_cast<const VexoValue::IntervalValue*>(value)->getInterval();
    }
    return Interval::MaximalInterval;
}

bool bounded(const Interval& interval) {
    return std::abs(interval.lower) < Interval::MAX && std::abs(interval.upper) < Interval::MAX;
}

void setInterval(const Value& value, const Interval& interval) {
    if (value.getType() == VexoValue::REAL) {
        // Through unknown: a real value keeps its magnitude against a change within the tolerance,
        // and the bisection moves by less than that.
        const auto& real = static_cast<const VexoValue::RealValue&>(value);
        real.setRealValue(true, 0.0);
        real.setRealValue(false, interval.lower);
    } else {
        // Any value that is not real is treated as an interval value here.
        static_cast<const VexoValue::IntervalValue&>(value).setIntervalValue(interval);
    }
}

} // namespace

void GuardCrossing::noteStart(const HybridState& state) {
    // Clearing first leaves one entry per variable, in list order, which moveState pairs with
    // m_states by index.
    m_startStates.clear();
    for (const auto* variable : m_states) {
        m_startStates.push_back(intervalOf(state.getValue(*variable)));
    }
    m_startAutonomous.clear();
    for (const auto* variable : m_autonomous) {
        m_startAutonomous.push_back(intervalOf(state.getAutonomousValue(*variable)));
    }
}

void GuardCrossing::noteEnd(const VexoSystemModel::Bindings& bindings) {
    m_endAutonomous.clear();
    for (const auto* variable : m_autonomous) {
        m_endAutonomous.push_back(intervalOf(bindings.get(*variable)));
    }
}

Interval GuardCrossing::between(const Interval& from, const Interval& to, double fraction) {
    // Each end moves on its own: from [0, 2] to [4, 6] at fraction 0.25 gives [1, 3].
    return Interval(from.lower + fraction * (to.lower - from.lower), from.upper + fraction * (to.upper - from.upper));
}

void GuardCrossing::installAutonomous(double fraction, const VexoSystemModel::Bindings& bindings) const {
    // The loop stops at the shorter list, so nothing is written before the first noteEnd call.
    for (std::size_t i = 0; i < m_autonomous.size() && i < m_endAutonomous.size(); ++i) {
        const Value* current = bindings.get(*m_autonomous[i]);
        // Input variables stay as bound, as do variables with no bound value or an end not bounded
        // on both sides.
        if (current == nullptr || m_autonomous[i]->isInput() || !bounded(m_startAutonomous[i]) ||
            !bounded(m_endAutonomous[i])) {
            continue;
        }
        setInterval(*current, between(m_startAutonomous[i], m_endAutonomous[i], fraction));
    }
}

void GuardCrossing::moveState(double fraction, HybridState& state) const {
    for (std::size_t i = 0; i < m_states.size() && i < m_startStates.size(); ++i) {
        const Value* value = state.getValue(*m_states[i]);
        // The state already holds the step's end, so its current value serves as the end of the
        // path.
        const Interval end = intervalOf(value);
        if (value != nullptr && value->isSettable() && bounded(m_startStates[i]) && bounded(end)) {
            setInterval(*value, between(m_startStates[i], end, fraction));
        }
    }
}

} // namespace VexoFilters_Impl

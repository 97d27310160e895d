/*
 * Holds a real or interval value as an interval plus a scale, the largest magnitude its content
 * was computed from. Narrowing goes through intersectWithin, which checks emptiness at the
 * tolerance for that scale, records the scale and hands the result to the subclass's
 * setIntervalValue. The free comparison operators read only bounds and scales, so gaps smaller
 * than the tolerance count as rounding.
 */
#include "values/NumericValue.h"

#include <algorithm>

#include "values/Tolerance.h"

namespace VexoValue {

using VexoUtilities::Interval;

NumericValue::NumericValue(DomainType type, const IntervalDomain* domain, const Interval& interval, bool settable)
    : Value(type, settable), m_domain(domain), m_interval(interval), m_sampled(0.0), m_scale(0.0) {}

NumericValue::NumericValue(const NumericValue& other)
    : Value(other), m_domain(other.m_domain), m_interval(other.m_interval), m_sampled(0.0), m_scale(other.m_scale) {}

bool NumericValue::invariant() const { return Value::invariant() && (getType() == REAL || getType() == INTERVAL); }

bool NumericValue::intersectValue(const Interval& x) const { return intersectWithin(x, 0.0); }

bool NumericValue::intersectWithin(const Interval& x, double scale) const {
    // A value that cannot be set accepts any x, stays unchanged and reports success.
    if (!isSettable()) {
        return true;
    }
    Interval narrowed = VexoUtilities::intersectIntervals(x, m_interval);
    // The tolerance is taken at the largest of the operands' scale, this value's own scale and x's
    // magnitude, so a result computed from large numbers gets a wider allowance.
    const double reach = std::max({scale, getScale(), x.magnitude()});
    if (narrowed.isEmpty(VexoUtilities::toleranceAt(reach))) {
        return false;
    }
    // When lower is above upper here, the interval collapses to the point at lower; for example,
    // [2, 1.9999999999] becomes [2, 2].
    if (narrowed.lower > narrowed.upper) {
        narrowed.upper = narrowed.lower;
    }
    m_scale = std::max(m_scale, scale);
    setIntervalValue(narrowed);
    return true;
}

bool NumericValue::becomeNumericCloneOf(const Value& other) const {
    if (other.getType() != getType() || other.isSettable() != isSettable()) {
        return false;
    }
    const NumericValue& theirs = static_cast<const NumericValue&>(other);
    if (theirs.m_domain != m_domain) {
        return false;
    }
    m_interval = theirs.m_interval;
    m_sampled = 0.0;
    m_scale = theirs.m_scale;
    startAsCopy();
    return true;
}

double NumericValue::getScale() const { return std::max(m_scale, m_interval.magnitude()); }

void NumericValue::setInterval(const Interval& interval) const {
    if (isSettable()) {
        m_interval = interval;
    }
}

namespace {
bool eitherEmpty(const NumericValue& a, const NumericValue& b) {
    return a.getInterval().isEmpty(0) || b.getInterval().isEmpty(0);
}

// Whether x lies beyond y by more than the tolerance at the operands' magnitude.
bool beyond(double x, double y, const NumericValue& a, const NumericValue& b) {
    return VexoUtilities::exceeds(x, y, std::max(a.getScale(), b.getScale()));
}
} // namespace

// Certain order within the engine's tolerance, the one "=" uses: values that close count as
// equal, so each is >= and <= the other and neither is > or < the other.
bool operator>=(const NumericValue& a, const NumericValue& b) {
    // The identity test comes first, so a value is >= itself even when it is empty.
    if (&a == &b) {
        return true;
    }
    // a [3,4] against b [1,2]: b's upper bound 2 does not lie beyond a's lower bound 3, so a >= b
    // holds; an empty operand always gives false.
    return !eitherEmpty(a, b) && !beyond(b.getInterval().upper, a.getInterval().lower, a, b);
}

bool operator>(const NumericValue& a, const NumericValue& b) {
    return !eitherEmpty(a, b) && beyond(a.getInterval().lower, b.getInterval().upper, a, b);
}

bool operator<=(const NumericValue& a, const NumericValue& b) {
    if (&a == &b) {
        return true;
    }
    return !eitherEmpty(a, b) && !beyond(a.getInterval().upper, b.getInterval().lower, a, b);
}

bool operator<(const NumericValue& a, const NumericValue& b) {
    return !eitherEmpty(a, b) && beyond(b.getInterval().lower, a.getInterval().upper, a, b);
}

} // namespace VexoValue

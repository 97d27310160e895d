#include "values/NumericValue.h"

#include "values/Tolerance.h"

namespace VexoValue {

using VexoUtilities::Interval;

NumericValue::NumericValue(DomainType type, const IntervalDomain* domain, const Interval& interval, bool settable)
    : Value(type, settable), m_domain(domain), m_interval(interval), m_sampled(0.0) {}

NumericValue::NumericValue(const NumericValue& other)
    : Value(other), m_domain(other.m_domain), m_interval(other.m_interval), m_sampled(0.0) {}

bool NumericValue::invariant() const { return Value::invariant() && (getType() == REAL || getType() == INTERVAL); }

bool NumericValue::intersectValue(const Interval& x) const {
    if (!isSettable()) {
        return true;
    }
    const Interval narrowed = VexoUtilities::intersectIntervals(x, m_interval);
    if (narrowed.isEmpty(0)) {
        return false;
    }
    setIntervalValue(narrowed);
    return true;
}

void NumericValue::setInterval(const Interval& interval) const {
    if (isSettable()) {
        m_interval = interval;
    }
}

namespace {
bool eitherEmpty(const NumericValue& a, const NumericValue& b) {
    return a.getInterval().isEmpty(0) || b.getInterval().isEmpty(0);
}
} // namespace

// Certain order within the engine's 1e-8 tolerance, the one "=" uses: values that close
// count as equal, so each is >= and <= the other and neither is > or < the other.
bool operator>=(const NumericValue& a, const NumericValue& b) {
    if (&a == &b) {
        return true;
    }
    return !eitherEmpty(a, b) && !VexoUtilities::isLess(a.getInterval().lower, b.getInterval().upper);
}

bool operator>(const NumericValue& a, const NumericValue& b) {
    return !eitherEmpty(a, b) && VexoUtilities::isGreater(a.getInterval().lower, b.getInterval().upper);
}

bool operator<=(const NumericValue& a, const NumericValue& b) {
    if (&a == &b) {
        return true;
    }
    return !eitherEmpty(a, b) && !VexoUtilities::isGreater(a.getInterval().upper, b.getInterval().lower);
}

bool operator<(const NumericValue& a, const NumericValue& b) {
    return !eitherEmpty(a, b) && VexoUtilities::isLess(a.getInterval().upper, b.getInterval().lower);
}

} // namespace VexoValue

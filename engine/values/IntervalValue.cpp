#include "values/IntervalValue.h"

#include "values/RealValue.h"
#include "values/Tolerance.h"

namespace VexoValue {

using VexoUtilities::Interval;

namespace {

const Interval& initialInterval(const IntervalDomain* domain) {
    return domain != nullptr ? domain->getInterval() : Interval::MaximalInterval;
}

bool disjoint(const Interval& a, const Interval& b) { return b.lower > a.upper || a.lower > b.upper; }

} // namespace

IntervalValue::IntervalValue(const IntervalDomain* domain)
    : NumericValue(INTERVAL, domain, initialInterval(domain), true) {}

IntervalValue::IntervalValue(const Interval& interval, const IntervalDomain* domain, bool settable)
    : NumericValue(INTERVAL, domain, interval, settable) {}

IntervalValue::IntervalValue(const IntervalValue& other) : NumericValue(other) {}

Value* IntervalValue::clone() const { return new IntervalValue(*this); }

double IntervalValue::compare(const Value& other, VexoParameters::NoiseType, double) const {
    if (other.getType() == REAL) {
        return compareAux(static_cast<const RealValue&>(other));
    }
    if (other.getType() == INTERVAL) {
        return compareAux(static_cast<const IntervalValue&>(other));
    }
    return 0.0;
}

// Touching intervals, and gaps up to the tolerance, count as consistent.
double IntervalValue::compareAux(const IntervalValue& other) const {
    const Interval common = VexoUtilities::intersectIntervals(getInterval(), other.getInterval());
    return common.isEmpty(VexoUtilities::TOLERANCE) ? 0.0 : 1.0;
}

double IntervalValue::compareAux(const RealValue& other) const {
    if (!other.isKnown()) {
        return 1.0;
    }
    const IntervalValue point(other.getInterval(), nullptr, false);
    return compareAux(point);
}

void IntervalValue::initialize() const {
    if (!isSettable()) {
        return;
    }
    setInterval(initialInterval(getDomain()));
    clearJustification();
}

bool IntervalValue::equalsOperator(const Value& other) const {
    if (other.getType() == INTERVAL) {
        return *this == static_cast<const IntervalValue&>(other);
    }
    if (other.getType() == REAL) {
        const RealValue& real = static_cast<const RealValue&>(other);
        return real.isKnown() && getInterval().isPoint(VexoUtilities::TOLERANCE) &&
               getInterval().equals(real.getInterval(), VexoUtilities::TOLERANCE);
    }
    return false;
}

// Against a known real this is the disjointness test a real applies to an interval: an interval
// that merely is wider than the real's point may still hold it.
bool IntervalValue::notEqualsOperator(const Value& other) const {
    if (other.getType() == INTERVAL) {
        return *this != static_cast<const IntervalValue&>(other);
    }
    if (other.getType() == REAL) {
        const RealValue& real = static_cast<const RealValue&>(other);
        return real.isKnown() && disjoint(getInterval(), real.getInterval());
    }
    return false;
}

// An unknown real carries no magnitude, so it leaves the interval at no knowledge.
const Value& IntervalValue::assignmentOperator(const Value& other) const {
    if (other.getType() == INTERVAL) {
        setIntervalValue(static_cast<const IntervalValue&>(other).getInterval());
    } else if (other.getType() == REAL) {
        const RealValue& real = static_cast<const RealValue&>(other);
        setIntervalValue(real.isKnown() ? real.getInterval() : Interval::MaximalInterval);
    }
    return *this;
}

void IntervalValue::print(std::ostream& out) const {
    out << "[" << getInterval().lower << "," << getInterval().upper << "]";
}

bool IntervalValue::invariant() const {
    if (!NumericValue::invariant() || getType() != INTERVAL) {
        return false;
    }
    const IntervalDomain* domain = getDomain();
    return domain == nullptr ||
           (domain->getType() == INTERVAL && domain->getInterval().contains(getInterval(), VexoUtilities::TOLERANCE));
}

void IntervalValue::setIntervalValue(const Interval& interval) const {
    if (isSettable() && !(interval == getInterval())) {
        setInterval(interval);
        markChanged();
    }
}

void IntervalValue::advanceValue(const Value& derivative, double dt) const {
    if (!isSettable()) {
        return;
    }
    Interval rate = Interval::MaximalInterval;
    if (derivative.getType() == REAL || derivative.getType() == INTERVAL) {
        rate = static_cast<const NumericValue&>(derivative).getInterval();
    }
    const Interval& current = getInterval();
    setIntervalValue(VexoUtilities::boundedInterval(current.lower + rate.lower * dt, current.upper + rate.upper * dt));
}

bool IntervalValue::operator==(const IntervalValue& other) const {
    const Interval& mine = getInterval();
    const Interval& theirs = other.getInterval();
    return mine.isPoint(VexoUtilities::TOLERANCE) && theirs.isPoint(VexoUtilities::TOLERANCE) &&
           mine.equals(theirs, VexoUtilities::TOLERANCE);
}

bool IntervalValue::operator!=(const IntervalValue& other) const {
    return disjoint(getInterval(), other.getInterval());
}

const IntervalValue& IntervalValue::operator=(const IntervalValue& other) const {
    setIntervalValue(other.getInterval());
    return *this;
}

} // namespace VexoValue

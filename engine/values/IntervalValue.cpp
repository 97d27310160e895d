#include "values/IntervalValue.h"

#include "values/NoiseComparison.h"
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

bool IntervalValue::becomeCloneOf(const Value& other) const { return becomeNumericCloneOf(other); }

// This value is the prediction: widened by the sensor noise it must meet the reading; touching
// intervals, and gaps up to the tolerance, count as meeting. An unknown real meets everything.
double IntervalValue::compare(const Value& other, VexoParameters::NoiseType noise, double threshold) const {
    if (other.getType() != REAL && other.getType() != INTERVAL) {
        return 0.0;
    }
    const Interval& observed = static_cast<const NumericValue&>(other).getInterval();
    return agreesWithinNoise(getInterval(), observed, noise, threshold) ? 1.0 : 0.0;
}

void IntervalValue::initialize() const {
    if (!isSettable()) {
        return;
    }
    setInterval(initialInterval(getDomain()));
    forgetScale();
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

// Every new interval is stored, however close to the old one, so that small integrated increments
// add up; only a move beyond the tolerance counts as a change for propagation.
void IntervalValue::setIntervalValue(const Interval& interval) const {
    if (!isSettable()) {
        return;
    }
    if (!(interval == getInterval())) {
        markChanged();
    }
    setInterval(interval);
}

void IntervalValue::advanceValue(const Value& derivative, double dt) const {
    if (!isSettable()) {
        return;
    }
    Interval rate = Interval::MaximalInterval;
    if (derivative.getType() == REAL || derivative.getType() == INTERVAL) {
        rate = static_cast<const NumericValue&>(derivative).getInterval();
    }
    setIntervalValue(VexoUtilities::advanceInterval(getInterval(), rate, dt));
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

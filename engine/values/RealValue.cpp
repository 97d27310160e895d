#include "values/RealValue.h"

#include <cmath>

#include "values/IntervalValue.h"
#include "values/Tolerance.h"

namespace VexoValue {

using VexoUtilities::Interval;

RealValue::RealValue(const IntervalDomain* domain)
    : NumericValue(REAL, domain, Interval::MaximalInterval, true), m_unknown(true), m_magnitude(0.0),
      m_differenceThreshold(INITIAL_DIFFERENCE_THRESHOLD) {}

RealValue::RealValue(double magnitude, const IntervalDomain* domain, bool settable)
    : NumericValue(REAL, domain, Interval(magnitude, magnitude), settable), m_unknown(false), m_magnitude(magnitude),
      m_differenceThreshold(INITIAL_DIFFERENCE_THRESHOLD) {}

RealValue::RealValue(const RealValue& other)
    : NumericValue(other), m_unknown(other.m_unknown), m_magnitude(other.m_magnitude),
      m_differenceThreshold(other.m_differenceThreshold) {}

Value* RealValue::clone() const { return new RealValue(*this); }

double RealValue::compare(const Value& other, VexoParameters::NoiseType noise, double threshold) const {
    if (other.getType() == REAL) {
        return compareAux(static_cast<const RealValue&>(other), noise, threshold);
    }
    if (other.getType() == INTERVAL) {
        return other.compare(*this, noise, threshold);
    }
    return 0.0;
}

double RealValue::compareAux(const RealValue& other, VexoParameters::NoiseType noise, double threshold) const {
    if (m_unknown || other.m_unknown) {
        return 1.0;
    }
    const double m = m_magnitude;
    const double o = other.m_magnitude;
    double difference = 0.0;
    if (noise == VexoParameters::PERCENTAGE_NOISE) {
        if (m != 0.0 || o != 0.0) {
            difference = std::fabs((m - o) / (m != 0.0 ? m : o));
        }
    } else if (noise == VexoParameters::CONSTANT_NOISE) {
        difference = std::fabs(m - o);
    }
    return difference > threshold + VexoUtilities::TOLERANCE ? 0.0 : 1.0;
}

void RealValue::initialize() const {
    if (!isSettable()) {
        return;
    }
    m_unknown = true;
    m_magnitude = 0.0;
    setInterval(Interval::MaximalInterval);
    clearJustification();
}

bool RealValue::equalsOperator(const Value& other) const {
    if (m_unknown) {
        return false;
    }
    const Interval point(m_magnitude, m_magnitude);
    if (other.getType() == REAL) {
        const RealValue& theirs = static_cast<const RealValue&>(other);
        return !theirs.m_unknown && point.equals(theirs.getInterval(), VexoUtilities::TOLERANCE);
    }
    if (other.getType() == INTERVAL) {
        const Interval& theirs = static_cast<const IntervalValue&>(other).getInterval();
        return theirs.isPoint(VexoUtilities::TOLERANCE) && point.equals(theirs, VexoUtilities::TOLERANCE);
    }
    return false;
}

bool RealValue::notEqualsOperator(const Value& other) const {
    if (m_unknown) {
        return false;
    }
    if (other.getType() == REAL) {
        const RealValue& theirs = static_cast<const RealValue&>(other);
        return !theirs.m_unknown && std::fabs(m_magnitude - theirs.m_magnitude) > VexoUtilities::TOLERANCE;
    }
    if (other.getType() == INTERVAL) {
        const Interval& theirs = static_cast<const IntervalValue&>(other).getInterval();
        return m_magnitude > theirs.upper || m_magnitude < theirs.lower;
    }
    return false;
}

const Value& RealValue::assignmentOperator(const Value& other) const {
    if (other.getType() == REAL) {
        const RealValue& theirs = static_cast<const RealValue&>(other);
        setRealValue(!theirs.isKnown(), theirs.getMagnitude());
    } else if (other.getType() == INTERVAL) {
        setRealValue(false, static_cast<const IntervalValue&>(other).getInterval().lower);
    }
    return *this;
}

void RealValue::print(std::ostream& out) const {
    if (m_unknown) {
        out << "Unknown";
    } else {
        out << m_magnitude;
    }
}

bool RealValue::invariant() const {
    if (!NumericValue::invariant() || getType() != REAL) {
        return false;
    }
    if (getDomain() != nullptr && getDomain()->getType() != INTERVAL) {
        return false;
    }
    if (m_unknown) {
        return getInterval() == Interval::MaximalInterval;
    }
    return getDomain() == nullptr || getDomain()->getInterval().contains(m_magnitude, VexoUtilities::TOLERANCE);
}

// A real never holds a proper interval: anything wider than a point makes it unknown.
void RealValue::setIntervalValue(const Interval& interval) const {
    if (!isSettable()) {
        return;
    }
    if (interval.isPoint(VexoUtilities::TOLERANCE)) {
        setRealValue(false, interval.lower);
    } else {
        setRealValue(true, 0.0);
    }
}

void RealValue::advanceValue(const Value& derivative, double dt) const {
    if (!isSettable()) {
        return;
    }
    const bool derivativeKnown = derivative.getType() == REAL && static_cast<const RealValue&>(derivative).isKnown();
    if (derivativeKnown && !m_unknown) {
        setRealValue(false, m_magnitude + static_cast<const RealValue&>(derivative).getMagnitude() * dt);
    } else {
        setRealValue(true, 0.0);
    }
}

void RealValue::setRealValue(bool unknown, double magnitude) const {
    if (!isSettable()) {
        return;
    }
    if (unknown != m_unknown) {
        m_unknown = unknown;
        setInterval(followingInterval());
        markChanged();
    }
    setMagnitude(magnitude);
}

void RealValue::setMagnitude(double magnitude) const {
    if (!isSettable()) {
        return;
    }
    if (VexoUtilities::isEqual(m_magnitude, magnitude)) {
        // A stored exact zero is taken as "not yet set" and quietly replaced.
        if (m_magnitude == 0.0) {
            storeMagnitude(magnitude);
        }
        return;
    }
    markChanged();
    storeMagnitude(magnitude);
}

void RealValue::storeMagnitude(double magnitude) const {
    m_magnitude = magnitude;
    if (!m_unknown) {
        setInterval(Interval(magnitude, magnitude));
    }
}

void RealValue::setUnknown(bool unknown) const {
    if (!isSettable() || unknown == m_unknown) {
        return;
    }
    m_unknown = unknown;
    setInterval(followingInterval());
    markChanged();
}

// A value that becomes known keeps the magnitude it stored while unknown, so its interval must be
// that point: the setter that follows skips a magnitude equal to the stored one.
Interval RealValue::followingInterval() const {
    return m_unknown ? Interval::MaximalInterval : Interval(m_magnitude, m_magnitude);
}

bool RealValue::operator==(const RealValue& other) const {
    return !m_unknown && !other.m_unknown && VexoUtilities::isEqual(m_magnitude, other.m_magnitude);
}

bool RealValue::operator!=(const RealValue& other) const {
    return !m_unknown && !other.m_unknown && !VexoUtilities::isEqual(m_magnitude, other.m_magnitude);
}

const RealValue& RealValue::operator=(const RealValue& other) const {
    setRealValue(!other.isKnown(), other.getMagnitude());
    return *this;
}

} // namespace VexoValue

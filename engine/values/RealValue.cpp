/*
 * Keeps a real that is either a known magnitude or unknown with a range, and keeps the interval
 * inherited from NumericValue in step with that state. The setters work through setRealValue,
 * setRange and storeMagnitude, which decide whether markChanged is raised: a change of known
 * state, a new range, or a move beyond the scaled tolerance. Most setters return early on an
 * unsettable value. Comparisons read the interval or the magnitude, and an answer that depends on
 * an unknown side comes out false.
 */
#include "values/RealValue.h"

#include <algorithm>
#include <cmath>

#include "values/IntervalValue.h"
#include "values/NoiseComparison.h"
#include "values/Tolerance.h"

namespace VexoValue {

using VexoUtilities::Interval;

// Starts unknown over the maximal interval with magnitude 0, and is always settable.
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

bool RealValue::becomeCloneOf(const Value& other) const {
    // State is copied only when the other is a REAL with the same difference threshold and the
    // numeric part accepted the copy; on false, nothing in this class has been written.
    if (other.getType() != REAL ||
        static_cast<const RealValue&>(other).m_differenceThreshold != m_differenceThreshold ||
        !becomeNumericCloneOf(other)) {
        return false;
    }
    const RealValue& theirs = static_cast<const RealValue&>(other);
    m_unknown = theirs.m_unknown;
    m_magnitude = theirs.m_magnitude;
    return true;
}

// Returns 1.0 when the two can agree within the noise and 0.0 otherwise; a type other than REAL or
// INTERVAL never agrees.
double RealValue::compare(const Value& other, VexoParameters::NoiseType noise, double threshold) const {
    if (other.getType() == REAL) {
        return compareAux(static_cast<const RealValue&>(other), noise, threshold);
    }
    if (other.getType() == INTERVAL) {
        return agreesWithinNoise(getInterval(), static_cast<const NumericValue&>(other).getInterval(), noise, threshold)
                   ? 1.0
                   : 0.0;
    }
    return 0.0;
}

// This value is the prediction: its range, widened by the noise, must meet the other's.
double RealValue::compareAux(const RealValue& other, VexoParameters::NoiseType noise, double threshold) const {
    return agreesWithinNoise(getInterval(), other.getInterval(), noise, threshold) ? 1.0 : 0.0;
}

// Returns to the constructor's unknown state, also dropping the scale and the justification; an
// unsettable value keeps everything.
void RealValue::initialize() const {
    if (!isSettable()) {
        return;
    }
    m_unknown = true;
    m_magnitude = 0.0;
    setInterval(Interval::MaximalInterval);
    forgetScale();
    clearJustification();
}

bool RealValue::equalsOperator(const Value& other) const {
    // An unknown side is never reported equal, not even to another unknown value.
    if (m_unknown) {
        return false;
    }
    const Interval point(m_magnitude, m_magnitude);
    if (other.getType() == REAL) {
        const RealValue& theirs = static_cast<const RealValue&>(other);
        // Equality here uses the fixed absolute TOLERANCE, not the magnitude-scaled tolerance.
        return !theirs.m_unknown && point.equals(theirs.getInterval(), VexoUtilities::TOLERANCE);
    }
    if (other.getType() == INTERVAL) {
        const Interval& theirs = static_cast<const IntervalValue&>(other).getInterval();
        return theirs.isPoint(VexoUtilities::TOLERANCE) && point.equals(theirs, VexoUtilities::TOLERANCE);
    }
    return false;
}

bool RealValue::notEqualsOperator(const Value& other) const {
    // An unknown side is not reported unequal either, so neither operator claims anything while
    // unknown.
    if (m_unknown) {
        return false;
    }
    if (other.getType() == REAL) {
        const RealValue& theirs = static_cast<const RealValue&>(other);
        // Different beyond the tolerance at the larger scale: at scale 1e6, toleranceAt gives 1e-8
        // + 1e-6, so 1e6 and 1e6 + 5e-7 are not unequal.
        return !theirs.m_unknown &&
               !VexoUtilities::isClose(m_magnitude, theirs.m_magnitude, std::max(getScale(), theirs.getScale()));
    }
    if (other.getType() == INTERVAL) {
        const Interval& theirs = static_cast<const IntervalValue&>(other).getInterval();
        // Unequal only when the magnitude lies strictly outside the interval, with no tolerance at
        // the bounds.
        return m_magnitude > theirs.upper || m_magnitude < theirs.lower;
    }
    return false;
}

const Value& RealValue::assignmentOperator(const Value& other) const {
    if (other.getType() == REAL) {
        const RealValue& theirs = static_cast<const RealValue&>(other);
        // A known real, or one about which nothing is known, passes on its state and magnitude; an
        // unknown one with a bounded range passes that range, so what is known survives the
        // assignment.
        if (theirs.isKnown() || theirs.getInterval().isMaximal()) {
            setRealValue(!theirs.isKnown(), theirs.getMagnitude());
        } else {
            setRange(theirs.getInterval());
        }
    } else if (other.getType() == INTERVAL) {
        // An interval always makes this known, at its lower bound: [2, 5] gives 2.
        setRealValue(false, static_cast<const IntervalValue&>(other).getInterval().lower);
    }
    return *this;
}

void RealValue::print(std::ostream& out) const {
    // An unknown value with a bounded range prints that range, for example "[1,3]", never its
    // stored magnitude.
    if (m_unknown && getInterval().isMaximal()) {
        out << "Unknown";
    } else if (m_unknown) {
        out << "[" << getInterval().lower << "," << getInterval().upper << "]";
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
        // An unknown value must not hold a point interval, which would look the same as a known
        // one.
        return getInterval().isMaximal() || !getInterval().isPoint(VexoUtilities::TOLERANCE);
    }
    return getDomain() == nullptr || getDomain()->getInterval().contains(m_magnitude, VexoUtilities::TOLERANCE);
}

// A point makes the real known, the maximal interval unknown; anything between is the range the
// magnitude is known to lie in.
void RealValue::setIntervalValue(const Interval& interval) const {
    if (!isSettable()) {
        return;
    }
    if (interval.isPoint(VexoUtilities::TOLERANCE)) {
        setRealValue(false, interval.lower);
    } else if (interval.isMaximal()) {
        setRealValue(true, 0.0);
    } else {
        setRange(interval);
    }
}

void RealValue::setRange(const Interval& range) const {
    // Tested before m_unknown and the interval are overwritten: narrowing a known value to a
    // range, or moving an unknown one to a new range, is a change; setting the same range again is
    // not.
    if (!m_unknown || !(range == getInterval())) {
        markChanged();
    }
    m_unknown = true;
    setInterval(range);
}

// A range, of the value or of its derivative, moves as a range: a bounded rate keeps it bounded.
void RealValue::advanceValue(const Value& derivative, double dt) const {
    if (!isSettable()) {
        return;
    }
    const bool derivativeKnown = derivative.getType() == REAL && static_cast<const RealValue&>(derivative).isKnown();
    // Both known: one Euler step, so magnitude 2, rate 0.5 and dt 4 give 4.
    if (derivativeKnown && !m_unknown) {
        setRealValue(false, m_magnitude + static_cast<const RealValue&>(derivative).getMagnitude() * dt);
        return;
    }
    // Otherwise the rate is the derivative's interval (a known real's point, an unknown one's
    // range), and a non-numeric derivative allows any rate; setIntervalValue makes this known
    // again if the result is a point.
    const bool numeric = derivative.getType() == REAL || derivative.getType() == INTERVAL;
    const Interval rate =
        numeric ? static_cast<const NumericValue&>(derivative).getInterval() : Interval::MaximalInterval;
    setIntervalValue(VexoUtilities::advanceInterval(getInterval(), rate, dt));
}

void RealValue::setRealValue(bool unknown, double magnitude) const {
    if (!isSettable()) {
        return;
    }
    // State changes when the known flag flips, or when staying unknown must drop a bounded range;
    // m_unknown is written before followingInterval, which reads it.
    if (unknown != m_unknown || (unknown && !getInterval().isMaximal())) {
        m_unknown = unknown;
        setInterval(followingInterval());
        markChanged();
    }
    // The magnitude is stored even while unknown, where it leaves the interval alone.
    setMagnitude(magnitude);
}

// Every new magnitude is stored, however small the step: an integrated increment below the
// tolerance must still add up. Only a move beyond the tolerance counts as a change for propagation.
void RealValue::setMagnitude(double magnitude) const {
    if (!isSettable()) {
        return;
    }
    // At scale 0, moving from 1.0 to 1.000000005 is a step of 5e-9, within 1e-8: it is stored, but
    // no change is raised.
    if (!VexoUtilities::isClose(m_magnitude, magnitude, getScale())) {
        markChanged();
    }
    storeMagnitude(magnitude);
}

void RealValue::storeMagnitude(double magnitude) const {
    m_magnitude = magnitude;
    // While unknown the interval is left as it is, so a bounded range is not replaced by the
    // magnitude.
    if (!m_unknown) {
        setInterval(Interval(magnitude, magnitude));
    }
}

void RealValue::setUnknown(bool unknown) const {
    // Nothing to do when the flag already matches and, if unknown, the interval is already
    // maximal; asking for unknown while holding a range widens it to maximal.
    if (!isSettable() || (unknown == m_unknown && (!unknown || getInterval().isMaximal()))) {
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
    // With either side unknown, both == and != are false.
    return !m_unknown && !other.m_unknown &&
           VexoUtilities::isClose(m_magnitude, other.m_magnitude, std::max(getScale(), other.getScale()));
}

bool RealValue::operator!=(const RealValue& other) const {
    return !m_unknown && !other.m_unknown &&
           !VexoUtilities::isClose(m_magnitude, other.m_magnitude, std::max(getScale(), other.getScale()));
}

const RealValue& RealValue::operator=(const RealValue& other) const {
    // Through setRealValue only state and magnitude move: unlike Value::operator=, the
    // justification is not copied, and an unknown range becomes the maximal interval.
    setRealValue(!other.isKnown(), other.getMagnitude());
    return *this;
}

} // namespace VexoValue

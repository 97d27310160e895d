/*
 * A Boolean value holding a Bool3 and a sampled flag, both mutable so every operation works on
 * const objects. Changes go through setBooleanValue, which leaves non-settable values alone and
 * calls markChanged only when the value really differs. intersectValue refines unknown to a known
 * value and reports contradictions. Unknown never compares equal or unequal to anything.
 */
#include "values/BooleanValue.h"

namespace VexoValue {

using VexoUtilities::Bool3;

BooleanValue::BooleanValue() : Value(BOOLEAN, true), m_value(VexoUtilities::B3_UNKNOWN), m_sampled(false) {}

BooleanValue::BooleanValue(bool value, bool settable)
    : Value(BOOLEAN, settable), m_value(value ? VexoUtilities::B3_TRUE : VexoUtilities::B3_FALSE), m_sampled(false) {}

BooleanValue::BooleanValue(const BooleanValue& other)
    : Value(other), m_value(other.m_value), m_sampled(other.m_sampled) {}

Value* BooleanValue::clone() const {
    // The sampled flag is not copied: both branches start it false.
    if (m_value.isUnknown()) {
        return new BooleanValue();
    }
    return new BooleanValue(m_value.isTrue(), isSettable());
}

// As clone: an unknown copy is settable whatever the original was.
bool BooleanValue::becomeCloneOf(const Value& other) const {
    if (other.getType() != BOOLEAN) {
        return false;
    }
    const Bool3& theirs = static_cast<const BooleanValue&>(other).m_value;
    // Settability must match what clone would give: e.g. a settable target cannot take a
    // non-settable known true, and a non-settable target cannot take an unknown.
    if (isSettable() != (theirs.isUnknown() || other.isSettable())) {
        return false;
    }
    m_value = theirs;
    // As in clone, the sampled flag is reset.
    m_sampled = false;
    startAsCopy();
    return true;
}

void BooleanValue::initialize() const {
    // A non-settable value keeps both its value and its justification.
    if (!isSettable()) {
        return;
    }
    m_value = VexoUtilities::B3_UNKNOWN;
    clearJustification();
}

bool BooleanValue::equalsOperator(const Value& other) const {
    const Bool3& theirs = static_cast<const BooleanValue&>(other).m_value;
    // Unknown equals nothing, not even another unknown.
    return m_value == theirs && !m_value.isUnknown();
}

bool BooleanValue::notEqualsOperator(const Value& other) const {
    const Bool3& theirs = static_cast<const BooleanValue&>(other).m_value;
    // Both sides must be known, so unknown against anything is neither equal nor unequal.
    return !m_value.isUnknown() && !theirs.isUnknown() && m_value != theirs;
}

const Value& BooleanValue::assignmentOperator(const Value& other) const {
    setBooleanValue(static_cast<const BooleanValue&>(other).m_value);
    return *this;
}

void BooleanValue::print(std::ostream& out) const { out << VexoUtilities::bool3ToString(m_value, false); }

bool BooleanValue::invariant() const { return Value::invariant() && getType() == BOOLEAN && m_value.invariant(); }

bool BooleanValue::intersectValue(const Bool3& x) const {
    if (!isSettable()) {
        // A non-settable value is never narrowed and never reported as contradictory.
        return true;
    }
    if (m_value.isUnknown()) {
        setBooleanValue(x);
        return true;
    }
    // A known value agrees with an unknown x or the same value; e.g. true against false returns
    // false and leaves the value as it was.
    return x.isUnknown() || x == m_value;
}

void BooleanValue::setBooleanValue(const Bool3& value) const {
    // Setting the same value again does not call markChanged.
    if (isSettable() && value != m_value) {
        m_value = value;
        markChanged();
    }
}

const BooleanValue& BooleanValue::operator=(const BooleanValue& other) const {
    setBooleanValue(other.m_value);
    return *this;
}

} // namespace VexoValue

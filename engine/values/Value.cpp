/*
 * Base of all values: holds the type, the settable and changed flags, and a justification
 * allocated only on first write. The comparison and assignment operators settle identity and
 * justification here, then defer to the subclass's equalsOperator, notEqualsOperator and
 * assignmentOperator.
 */
#include "values/Value.h"

#include "reasoning/ConstraintJustification.h"
#include "reasoning/ValueJustification.h"

namespace VexoValue {

namespace {

// Returned for values without a justification, so reading one never allocates.
const VexoJustification::ValueJustification NO_JUSTIFICATION;

} // namespace

Value::Value(DomainType type, bool settable) : m_type(type), m_settable(settable), m_changed(false) {}

// A copy starts unchanged and without a justification.
Value::Value(const Value& other) : m_type(other.m_type), m_settable(other.m_settable), m_changed(false) {}

Value::~Value() = default;

// Booleans and enumerations are consistent unless definitely different.
double Value::compare(const Value& other, VexoParameters::NoiseType, double) const {
    if (&other == this) {
        return 1.0;
    }
    return notEqualsOperator(other) ? 0.0 : 1.0;
}

bool Value::invariant() const {
    const bool knownType = m_type == BOOLEAN || m_type == ENUMERATION || m_type == REAL || m_type == INTERVAL;
    // A value that cannot be set must never be marked changed.
    return knownType && (m_settable || !m_changed);
}

// Identity is checked first, so an unknown real, which its equalsOperator never calls equal, still
// equals itself.
bool Value::operator==(const Value& other) const { return &other == this || equalsOperator(other); }

bool Value::operator!=(const Value& other) const { return &other != this && notEqualsOperator(other); }

const Value& Value::operator=(const Value& other) const {
    if (&other == this) {
        return *this;
    }
    // Two values without justifications allocate nothing; the justification is copied before the
    // value.
    if (m_justification || other.m_justification) {
        getNonConstJustification() = other.getJustification();
    }
    return assignmentOperator(other);
}

const VexoJustification::ValueJustification& Value::getJustification() const {
    return m_justification ? *m_justification : NO_JUSTIFICATION;
}

VexoJustification::ValueJustification& Value::getNonConstJustification() const {
    if (!m_justification) {
        m_justification = std::make_unique<VexoJustification::ValueJustification>();
    }
    return *m_justification;
}

// Merging nothing changes nothing, so an empty justification is not worth a heap block.
void Value::appendJustification(const VexoJustification::ValueJustification& justification) const {
    if (!justification.empty()) {
        getNonConstJustification() += justification;
    }
}

void Value::appendJustification(const VexoJustification::ConstraintJustification& justification) const {
    if (!justification.empty()) {
        getNonConstJustification() += justification;
    }
}

void Value::startAsCopy() const {
    m_changed = false;
    clearJustification();
}

void Value::clearJustification() const {
    // The block stays allocated and is only emptied.
    if (m_justification) {
        m_justification->clear();
    }
}

std::ostream& operator<<(std::ostream& out, const Value& value) {
    value.print(out);
    return out;
}

} // namespace VexoValue

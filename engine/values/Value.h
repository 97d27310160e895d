#pragma once

#include <memory>
#include <ostream>

#include "values/DomainType.h"
#include "values/NoiseType.h"

namespace VexoJustification {
class ValueJustification;
class ConstraintJustification;
} // namespace VexoJustification

namespace VexoValue {

// The engine's current knowledge about one quantity, possibly partial. Values are shared as
// pointers to const; every change goes through const operations on mutable content, and the
// settable flag decides whether a change is allowed.
class Value {
public:
    static constexpr double DEFAULT_DIFFERENCE_THRESHOLD = 0.2;

    Value(DomainType type, bool settable);
    // Copies type and settable flag; starts unchanged with an empty justification.
    Value(const Value& other);
    virtual ~Value();

    virtual Value* clone() const = 0;
    // Makes this value what other.clone() would give (the same content, unchanged, resting on
    // nothing) without a heap block; false, leaving it as it was, when that clone would differ in
    // what a value keeps for life (its kind, settable flag or domain).
    virtual bool becomeCloneOf(const Value& other) const = 0;
    // 1.0 when consistent, 0.0 when not.
    virtual double compare(const Value& other, VexoParameters::NoiseType noise, double threshold) const;
    virtual void initialize() const = 0;
    virtual bool equalsOperator(const Value& other) const = 0;
    virtual bool notEqualsOperator(const Value& other) const = 0;
    virtual const Value& assignmentOperator(const Value& other) const = 0;
    virtual void print(std::ostream& out) const = 0;
    virtual bool invariant() const;

    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const;
    // Takes the other's justification, then its content.
    const Value& operator=(const Value& other) const;

    DomainType getType() const { return m_type; }
    bool isSettable() const { return m_settable; }
    bool isChanged() const { return m_changed; }
    void setChanged(bool changed) const { m_changed = changed && m_settable; }

    const VexoJustification::ValueJustification& getJustification() const;
    VexoJustification::ValueJustification& getNonConstJustification() const;
    void appendJustification(const VexoJustification::ValueJustification& justification) const;
    void appendJustification(const VexoJustification::ConstraintJustification& justification) const;
    void clearJustification() const;

protected:
    // For setters that actually altered the content.
    void markChanged() const { m_changed = true; }
    // The state of a fresh copy: unchanged and resting on nothing.
    void startAsCopy() const;

private:
    DomainType m_type;
    bool m_settable;
    mutable bool m_changed;
    // Made on first use: most values (working values, stage sums, saved states) never rest on any
    // assumption, and a value built on the stack then needs no heap at all.
    mutable std::unique_ptr<VexoJustification::ValueJustification> m_justification;
};

std::ostream& operator<<(std::ostream& out, const Value& value);

} // namespace VexoValue

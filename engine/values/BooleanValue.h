/*
 * A Value of type BOOLEAN whose three-valued content and sampled flag are mutable, so assignment,
 * intersection and initialization are const members.
 */
#pragma once

#include "values/Bool3.h"
#include "values/Value.h"

namespace VexoValue {

class BooleanValue : public Value {
public:
    // Unknown and settable.
    BooleanValue();
    BooleanValue(bool value, bool settable);
    BooleanValue(const BooleanValue& other);

    Value* clone() const override;
    bool becomeCloneOf(const Value& other) const override;
    void initialize() const override;
    bool equalsOperator(const Value& other) const override;
    bool notEqualsOperator(const Value& other) const override;
    const Value& assignmentOperator(const Value& other) const override;
    void print(std::ostream& out) const override;
    bool invariant() const override;

    // The sampled flag is kept apart from the Bool3; setting it calls no markChanged.
    virtual bool getSampledBooleanValue() const { return m_sampled; }
    virtual void setSampledValue(bool sampled) const { m_sampled = sampled; }
    // False exactly when the knowledge became contradictory.
    virtual bool intersectValue(const VexoUtilities::Bool3& x) const;

    const VexoUtilities::Bool3& getBooleanValue() const { return m_value; }
    void setBooleanValue(const VexoUtilities::Bool3& value) const;

    using Value::operator=;
    // These forward to the virtual operators, so two unknowns are neither == nor !=.
    bool operator==(const BooleanValue& other) const { return equalsOperator(other); }
    bool operator!=(const BooleanValue& other) const { return notEqualsOperator(other); }
    // Assigns through setBooleanValue, so a non-settable target keeps its value.
    const BooleanValue& operator=(const BooleanValue& other) const;

private:
    mutable VexoUtilities::Bool3 m_value;
    mutable bool m_sampled;
};

} // namespace VexoValue

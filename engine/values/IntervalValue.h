/*
 * Declares a numeric value holding a closed interval, with its copying, its comparison against
 * readings, its assignment and its advance over time. The const mutators change the stored
 * interval through the base class, and only a settable value is changed.
 */
#pragma once

#include "values/NumericValue.h"

namespace VexoValue {

class RealValue;

// A closed range of possible magnitudes.
class IntervalValue : public NumericValue {
public:
    // Settable, holding the domain's interval (the maximal interval without a domain).
    explicit IntervalValue(const IntervalDomain* domain);
    IntervalValue(const VexoUtilities::Interval& interval, const IntervalDomain* domain, bool settable);
    IntervalValue(const IntervalValue& other);

    Value* clone() const override;
    bool becomeCloneOf(const Value& other) const override;
    double compare(const Value& other, VexoParameters::NoiseType noise, double threshold) const override;
    void initialize() const override;
    bool equalsOperator(const Value& other) const override;
    bool notEqualsOperator(const Value& other) const override;
    const Value& assignmentOperator(const Value& other) const override;
    void print(std::ostream& out) const override;
    bool invariant() const override;

    void setIntervalValue(const VexoUtilities::Interval& interval) const override;
    void advanceValue(const Value& derivative, double dt) const override;

    using Value::operator=;
    // Equal only when both are points within the tolerance and they match; unequal only when
    // disjoint. So two overlapping wide intervals are neither equal nor unequal.
    bool operator==(const IntervalValue& other) const;
    bool operator!=(const IntervalValue& other) const;
    const IntervalValue& operator=(const IntervalValue& other) const;
};

} // namespace VexoValue

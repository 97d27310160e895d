#pragma once

#include "values/Interval.h"
#include "values/IntervalDomain.h"
#include "values/Value.h"

namespace VexoValue {

// A real or interval value: the current knowledge is an interval.
class NumericValue : public Value {
public:
    NumericValue(DomainType type, const IntervalDomain* domain, const VexoUtilities::Interval& interval, bool settable);
    // Copies all but the sampled value.
    NumericValue(const NumericValue& other);

    bool invariant() const override;

    virtual void setIntervalValue(const VexoUtilities::Interval& interval) const = 0;
    virtual void setSampledValue(double sampled) const { m_sampled = sampled; }
    // False, leaving the value as it was, when the intersection is empty.
    virtual bool intersectValue(const VexoUtilities::Interval& x) const;
    // The same for an x computed from operands as large as scale: a gap within the tolerance at that
    // magnitude is rounding, not a contradiction, and leaves the point at the larger lower bound.
    bool intersectWithin(const VexoUtilities::Interval& x, double scale) const;
    virtual void advanceValue(const Value& derivative, double dt) const = 0;

    const IntervalDomain* getDomain() const { return m_domain; }
    const VexoUtilities::Interval& getInterval() const { return m_interval; }
    double getSampledValue() const { return m_sampled; }
    // The largest magnitude the content was computed from, its own bounds included.
    double getScale() const;
    // Raw store: does not mark the value changed.
    void setInterval(const VexoUtilities::Interval& interval) const;

protected:
    // Back to a value computed from nothing, for a value that is reset to no knowledge.
    void forgetScale() const { m_scale = 0.0; }
    // The numeric part of becomeCloneOf: false when the other differs in kind, settable flag or domain.
    bool becomeNumericCloneOf(const Value& other) const;

private:
    const IntervalDomain* m_domain;
    mutable VexoUtilities::Interval m_interval;
    mutable double m_sampled;
    mutable double m_scale;
};

// Comparisons that hold only when certain.
bool operator<(const NumericValue& a, const NumericValue& b);
bool operator<=(const NumericValue& a, const NumericValue& b);
bool operator>(const NumericValue& a, const NumericValue& b);
bool operator>=(const NumericValue& a, const NumericValue& b);

} // namespace VexoValue

#pragma once

#include "values/NumericValue.h"

namespace VexoValue {

// A known magnitude or unknown. Its interval follows its state: the point [m, m] while known; while
// unknown, the range the magnitude is known to lie in (the maximal interval when nothing is known), so
// that a real computed from an interval constant still carries what is known about it.
class RealValue : public NumericValue {
public:
    // Settable and unknown.
    explicit RealValue(const IntervalDomain* domain);
    RealValue(double magnitude, const IntervalDomain* domain, bool settable);
    RealValue(const RealValue& other);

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

    virtual bool isKnown() const { return !m_unknown; }
    virtual double getMagnitude() const { return m_magnitude; }
    virtual void setRealValue(bool unknown, double magnitude) const;

    void setMagnitude(double magnitude) const;
    void setUnknown(bool unknown) const;
    double getDifferenceThreshold() const { return m_differenceThreshold; }
    double compareAux(const RealValue& other, VexoParameters::NoiseType noise, double threshold) const;

    using Value::operator=;
    bool operator==(const RealValue& other) const;
    bool operator!=(const RealValue& other) const;
    const RealValue& operator=(const RealValue& other) const;

private:
    static constexpr double INITIAL_DIFFERENCE_THRESHOLD = 1e-5;

    void storeMagnitude(double magnitude) const;
    void setRange(const VexoUtilities::Interval& range) const;
    VexoUtilities::Interval followingInterval() const;

    mutable bool m_unknown;
    mutable double m_magnitude;
    double m_differenceThreshold;
};

} // namespace VexoValue

#pragma once

#include "values/Domain.h"
#include "values/Interval.h"

namespace VexoValue {

// The permitted range of a real or interval variable.
class IntervalDomain : public Domain {
public:
    explicit IntervalDomain(const VexoUtilities::Interval& interval) : m_interval(interval) {}

    DomainType getType() const override { return INTERVAL; }
    const VexoUtilities::Interval& getInterval() const { return m_interval; }
    bool invariant() const override { return m_interval.invariant(); }

private:
    VexoUtilities::Interval m_interval;
};

} // namespace VexoValue

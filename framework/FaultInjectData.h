/*
 * A record of a fault put into or taken out of the testbed. It holds its own copy of the fault,
 * and the parameter values are cloned whenever the record is copied.
 */
#ifndef ZEL_FAULTINJECTDATA_H
#define ZEL_FAULTINJECTDATA_H

#include "Fault.h"
#include "ZelData.h"

namespace Zel {

// A fault injected into (or removed from) the testbed.
class FaultInjectData : public ZelData {
public:
    FaultInjectData(std::int64_t ts, const Fault& fault, bool isInjection);
    FaultInjectData(std::int64_t ts, Fault&& fault, bool isInjection);

    FaultInjectData* clone() const override;
    std::ostream& put(std::ostream& out) const override;

    // Returns the fault by value, so each call clones every parameter value.
    Fault getFault() const { return m_fault; }
    bool isInjection() const { return m_isInjection; }

private:
    bool m_isInjection;
    Fault m_fault;
};

} // namespace Zel

#endif

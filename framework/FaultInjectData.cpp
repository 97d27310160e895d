#include "FaultInjectData.h"

namespace Zel {

FaultInjectData::FaultInjectData(std::int64_t ts, const Fault& fault, bool isInjection)
    : ZelData(ts), m_isInjection(isInjection), m_fault(fault) {}

FaultInjectData::FaultInjectData(std::int64_t ts, Fault&& fault, bool isInjection)
    : ZelData(ts), m_isInjection(isInjection), m_fault(std::move(fault)) {}

FaultInjectData* FaultInjectData::clone() const { return new FaultInjectData(*this); }

// The line ends "}; " with a space before the newline; readers skip it.
std::ostream& FaultInjectData::put(std::ostream& out) const {
    putHead(out, "faultInjection") << " isInjection = " << (m_isInjection ? "true" : "false") << ", fault = { ";
    return m_fault.put(out) << " }; " << std::endl;
}

} // namespace Zel

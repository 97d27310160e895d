#ifndef ZEL_PROFILINGDATA_H
#define ZEL_PROFILINGDATA_H

#include "ZelData.h"

namespace Zel {

// Resource figures of a diagnostic algorithm: CPU time and peak memory.
class ProfilingData : public ZelData {
public:
    ProfilingData(std::uint64_t cpuTime, std::uint64_t maxMem);
    ProfilingData(std::int64_t ts, std::uint64_t cpuTime, std::uint64_t maxMem);

    ProfilingData* clone() const override;
    std::ostream& put(std::ostream& out) const override;

    std::uint64_t cpuTime;
    std::uint64_t maxMem;
};

} // namespace Zel

#endif

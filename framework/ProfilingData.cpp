/*
 * Profiling record: it holds CPU time and peak memory as unsigned 64-bit figures and writes them
 * under the "profilingInfo" kind.
 */
#include "ProfilingData.h"

namespace Zel {

ProfilingData::ProfilingData(std::uint64_t cpuTime, std::uint64_t maxMem) : cpuTime(cpuTime), maxMem(maxMem) {}

ProfilingData::ProfilingData(std::int64_t ts, std::uint64_t cpuTime, std::uint64_t maxMem)
    : ZelData(ts), cpuTime(cpuTime), maxMem(maxMem) {}

ProfilingData* ProfilingData::clone() const { return new ProfilingData(*this); }

std::ostream& ProfilingData::put(std::ostream& out) const {
    return putHead(out, "profilingInfo") << " cpuTime = " << cpuTime << ", maxMem = " << maxMem << ';' << std::endl;
}

} // namespace Zel

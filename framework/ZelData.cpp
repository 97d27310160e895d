/*
 * Gives each record its timestamp, taking the current wall-clock time when none is passed, and
 * writes the keyword, stamp and optional source that start every line.
 */
#include "ZelData.h"

#include <sys/time.h>

namespace Zel {

ZelData::ZelData() : timestamp(currentTime()) {}

ZelData::ZelData(std::int64_t ts) : timestamp(ts) {}

std::int64_t ZelData::currentTime() {
    timeval now;
    gettimeofday(&now, nullptr);
    // Seconds and microseconds become milliseconds with the microseconds truncated: 1 s and 900 µs
    // give 1000.
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_usec / 1000;
}

std::ostream& ZelData::putHead(std::ostream& out, const char* keyword) const {
    out << keyword << " @" << timestamp;
    if (!source.empty()) {
        out << " <" << source << '>';
    }
    return out;
}

std::ostream& operator<<(std::ostream& out, const ZelData* record) { return record->put(out); }

} // namespace Zel

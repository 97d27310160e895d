#include "reasoning/HistoryEntry.h"

#include <utility>

#include "model/HybridState.h"
#include "values/Tolerance.h"

namespace VexoCandidate {

std::atomic<long> HistoryEntry::m_liveCount{0};

HistoryEntry::HistoryEntry(double time, std::shared_ptr<const HybridState> state, Link previous)
    : m_time(time), m_state(std::move(state)), m_previous(std::move(previous)) {
    ++m_liveCount;
}

// Each older entry held only by the one before it is unlinked before it goes, so freeing a chain
// of thousands of steps takes no deeper stack than freeing one.
HistoryEntry::~HistoryEntry() {
    Link older = std::move(m_previous);
    while (older && older.use_count() == 1) {
        older = std::move(older->m_previous);
    }
    --m_liveCount;
}

void HistoryEntry::truncate(const Link& newest, double horizon) {
    const Link* link = &newest;
    while (*link && !VexoUtilities::isLess((*link)->getTime(), horizon)) {
        link = &(*link)->m_previous;
    }
    if (*link) {
        (*link)->m_previous.reset();
    }
}

} // namespace VexoCandidate

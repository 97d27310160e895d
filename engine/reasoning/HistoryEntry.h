#pragma once

#include <atomic>
#include <memory>

namespace VexoSystemModel {
class HybridState;
}

namespace VexoCandidate {

// One predicted state in a chain that runs from a candidate's newest state back to its oldest. A
// candidate shares the older part of its chain with the candidate it extends, so each candidate
// stores only the steps it predicted itself, and a state lives as long as some chain reaches it.
class HistoryEntry {
public:
    using HybridState = VexoSystemModel::HybridState;
    using Link = std::shared_ptr<HistoryEntry>;

    HistoryEntry(double time, std::shared_ptr<const HybridState> state, Link previous);
    // Frees the chain behind it that nothing else holds, without recursing down a long chain.
    ~HistoryEntry();
    HistoryEntry(const HistoryEntry&) = delete;
    HistoryEntry& operator=(const HistoryEntry&) = delete;

    double getTime() const { return m_time; }
    const HybridState& getState() const { return *m_state; }
    const std::shared_ptr<const HybridState>& getSharedState() const { return m_state; }
    const HistoryEntry* getPrevious() const { return m_previous.get(); }
    const Link& getPreviousLink() const { return m_previous; }
    // Keeps, of the chain from `newest`, the entries from the horizon on and the newest one before
    // it, the starting point for what follows. The older entries go for every chain through that
    // one: truncation cuts all chains at one horizon.
    static void truncate(const Link& newest, double horizon);

    // Entries alive in the process, for bounding what the search keeps.
    static long getLiveCount() { return m_liveCount.load(); }

private:
    double m_time;
    std::shared_ptr<const HybridState> m_state;
    Link m_previous;

    static std::atomic<long> m_liveCount;
};

} // namespace VexoCandidate

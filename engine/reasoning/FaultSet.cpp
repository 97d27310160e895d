/*
 * Builds a candidate's fault set by sorting its timed mode changes by transition identity and
 * dropping the times. Sets then compare lexicographically in that same identity order.
 */
#include "reasoning/FaultSet.h"

#include <algorithm>

#include "reasoning/TransitionIdentityLT.h"

namespace VexoReasoningEngine_Impl {

FaultSet::FaultSet(const VexoCandidate::Candidate& candidate) {
    for (const auto& change : inSetOrder(candidate)) {
        m_transitions.push_back(change.second);
    }
}

FaultSet::TimedTransitions FaultSet::inSetOrder(const VexoCandidate::Candidate& candidate) {
    TimedTransitions changes(candidate.getTransitions().begin(), candidate.getTransitions().end());
    // The sort is stable, so equal transitions keep the relative order in which the candidate
    // lists them.
    std::stable_sort(changes.begin(), changes.end(),
                     [](const auto& a, const auto& b) { return TransitionIdentityLT()(a.second, b.second); });
    return changes;
}

// A set that is a prefix of the other orders first.
bool FaultSet::operator<(const FaultSet& other) const {
    return std::lexicographical_compare(m_transitions.begin(), m_transitions.end(), other.m_transitions.begin(),
                                        other.m_transitions.end(), TransitionIdentityLT());
}

bool FaultSet::invariant() const {
    return std::is_sorted(m_transitions.begin(), m_transitions.end(), TransitionIdentityLT());
}

} // namespace VexoReasoningEngine_Impl

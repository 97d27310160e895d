#pragma once

#include <utility>
#include <vector>

#include "reasoning/Candidate.h"

namespace VexoReasoningEngine_Impl {

// The mode changes of a candidate without their times. Candidates that differ only in when their
// changes happen are one hypothesis about what went wrong, told apart only by its onset times.
class FaultSet {
public:
    using Transition = VexoSystemModel::Transition;
    using TimedTransitions = std::vector<std::pair<double, const Transition*>>;

    explicit FaultSet(const VexoCandidate::Candidate& candidate);

    // The candidate's timed changes in the set's order, so that the i-th of two candidates of one
    // set is the same change; a change held twice comes earlier time first.
    static TimedTransitions inSetOrder(const VexoCandidate::Candidate& candidate);

    const std::vector<const Transition*>& getTransitions() const { return m_transitions; }
    bool operator==(const FaultSet& other) const { return m_transitions == other.m_transitions; }
    // The same order in every run.
    bool operator<(const FaultSet& other) const;
    bool invariant() const;

private:
    std::vector<const Transition*> m_transitions;
};

} // namespace VexoReasoningEngine_Impl

#pragma once

#include "reasoning/Candidate.h"

namespace VexoReasoningEngine_Impl {

// Best-first order of candidates: higher probability, then fewer mode changes, then the earlier
// (or, with newer candidates first, the later) last propagated time, then identity.
class CandidatePriorityGT {
public:
    // Takes the test-newer-candidates-first parameter as it is now: a set's order must not change
    // while the set holds elements.
    CandidatePriorityGT();
    explicit CandidatePriorityGT(bool newerFirst) : m_newerFirst(newerFirst) {}

    bool operator()(const VexoCandidate::Candidate& a, const VexoCandidate::Candidate& b) const;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
        return (*this)(*a, *b);
    }

    bool isNewerFirst() const { return m_newerFirst; }
    bool invariant() const { return true; }

private:
    bool m_newerFirst;
};

} // namespace VexoReasoningEngine_Impl

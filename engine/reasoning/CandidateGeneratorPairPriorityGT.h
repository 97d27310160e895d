/*
 * Compares queue entries by handing their candidates to CandidatePriorityGT, so an ordered queue
 * built on it keeps the best candidate's entry first.
 */
#pragma once

#include "reasoning/CandidateGeneratorPair.h"
#include "reasoning/CandidatePriorityGT.h"

namespace VexoReasoningEngine_Impl {

// Orders queue entries best first by their candidates.
class CandidateGeneratorPairPriorityGT {
public:
    CandidateGeneratorPairPriorityGT() = default;
    // newerFirst goes straight to the candidate order; the default constructor leaves that order
    // at its own default.
    explicit CandidateGeneratorPairPriorityGT(bool newerFirst) : m_order(newerFirst) {}

    bool operator()(const CandidateGeneratorPair& a, const CandidateGeneratorPair& b) const {
        return m_order(a.getCandidate(), b.getCandidate());
    }
    bool invariant() const { return true; }

private:
    CandidatePriorityGT m_order;
};

} // namespace VexoReasoningEngine_Impl

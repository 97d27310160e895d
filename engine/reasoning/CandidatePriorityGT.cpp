#include "reasoning/CandidatePriorityGT.h"

#include "loading/Parameters.h"

namespace VexoReasoningEngine_Impl {

CandidatePriorityGT::CandidatePriorityGT()
    : m_newerFirst(VexoParameters::Parameters::getInstance().isTestNewerCandidatesFirst()) {}

// Exact comparisons throughout: equality within a tolerance is not transitive, and a set ordering
// that is not a strict weak order corrupts the set.
bool CandidatePriorityGT::operator()(const VexoCandidate::Candidate& a, const VexoCandidate::Candidate& b) const {
    if (a.getProbability() != b.getProbability()) {
        return a.getProbability() > b.getProbability();
    }
    if (a.size() != b.size()) {
        return a.size() < b.size();
    }
    const double timeA = a.getLastPropagatedTime();
    const double timeB = b.getLastPropagatedTime();
    if (timeA == timeB) {
        return a.getSerialNumber() < b.getSerialNumber();
    }
    return m_newerFirst ? timeA > timeB : timeA < timeB;
}

} // namespace VexoReasoningEngine_Impl

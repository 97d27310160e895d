/*
 * Holds a queue entry's candidate either directly or through the generator that produced it.
 * takeCandidate hands the candidate over from whichever of the two owns it, and invariant checks
 * that the raw pointer agrees with that owner.
 */
#include "reasoning/CandidateGeneratorPair.h"

namespace VexoReasoningEngine_Impl {

CandidateGeneratorPair::CandidateGeneratorPair(std::unique_ptr<Candidate> candidate)
    : m_candidate(candidate.get()), m_ownCandidate(std::move(candidate)) {}

CandidateGeneratorPair::CandidateGeneratorPair(Candidate& candidate, std::unique_ptr<LazyCandidateGenerator> generator)
    : m_candidate(&candidate), m_generator(std::move(generator)) {}

std::unique_ptr<CandidateGeneratorPair::Candidate> CandidateGeneratorPair::takeCandidate() {
    return m_generator ? m_generator->selectNextBestCandidate() : std::move(m_ownCandidate);
}

bool CandidateGeneratorPair::invariant() const {
    if (m_generator) {
        // An entry with a generator owns no candidate itself, and its pointer must name the first
        // of the generator's generated candidates.
        return !m_ownCandidate && !m_generator->getGenerated().empty() &&
               m_generator->getGenerated().begin()->get() == m_candidate;
    }
    return m_ownCandidate && m_ownCandidate.get() == m_candidate;
}

} // namespace VexoReasoningEngine_Impl

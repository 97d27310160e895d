#pragma once

#include <memory>

#include "reasoning/Candidate.h"
#include "reasoning/LazyCandidateGenerator.h"

namespace VexoReasoningEngine_Impl {

// An entry of the manager's queue: a candidate waiting to be tried and the generator it came from.
// The entry owns the generator, which owns the candidate until it is taken; an entry without a
// generator (the nominal candidate) owns its candidate itself.
class CandidateGeneratorPair {
public:
    using Candidate = VexoCandidate::Candidate;

    explicit CandidateGeneratorPair(std::unique_ptr<Candidate> candidate);
    // `candidate` is the generator's next best candidate.
    CandidateGeneratorPair(Candidate& candidate, std::unique_ptr<LazyCandidateGenerator> generator);

    Candidate& getCandidate() const { return *m_candidate; }
    LazyCandidateGenerator* getGenerator() const { return m_generator.get(); }
    // Hands the candidate over, from the generator when there is one.
    std::unique_ptr<Candidate> takeCandidate();
    std::unique_ptr<LazyCandidateGenerator> takeGenerator() { return std::move(m_generator); }
    bool invariant() const;

private:
    Candidate* m_candidate;
    std::unique_ptr<Candidate> m_ownCandidate;
    std::unique_ptr<LazyCandidateGenerator> m_generator;
};

} // namespace VexoReasoningEngine_Impl

#include "reasoning/LazyCandidateGenerator.h"

#include <stdexcept>

#include "loading/Parameters.h"
#include "model/Transition.h"
#include "reasoning/TransitionIdentityLT.h"
#include "values/Tolerance.h"

namespace VexoReasoningEngine_Impl {

LazyCandidateGenerator::PriorityTransition::PriorityTransition()
    : m_newerFirst(VexoParameters::Parameters::getInstance().isTestNewerCandidatesFirst()) {}

// Exact comparisons, as in CandidatePriorityGT: a tolerance would not give a strict weak order.
bool LazyCandidateGenerator::PriorityTransition::operator()(const TimedTransition& a, const TimedTransition& b) const {
    const double probabilityA = a.second->getProbability();
    const double probabilityB = b.second->getProbability();
    if (probabilityA != probabilityB) {
        return probabilityA > probabilityB;
    }
    if (a.first == b.first) {
        return TransitionIdentityLT()(a.second, b.second);
    }
    return m_newerFirst ? a.first > b.first : a.first < b.first;
}

LazyCandidateGenerator::LazyCandidateGenerator(Candidate& parent, const ConflictSet& conflictSet,
                                               unsigned numberToGenerate)
    : m_parent(parent), m_conflictSet(conflictSet), m_numberToGenerate(numberToGenerate),
      m_generated(CandidatePriorityGT(conflictSet.key_comp().isNewerFirst())) {
    if (numberToGenerate == 0) {
        throw std::invalid_argument("LazyCandidateGenerator - the number of candidates to generate must not be 0");
    }
}

// The parent has failed and is only a record from now on; its history was kept for us.
LazyCandidateGenerator::~LazyCandidateGenerator() { m_parent.discard(); }

LazyCandidateGenerator::Candidate* LazyCandidateGenerator::getNextBestCandidate() {
    if (m_generated.empty()) {
        generateBatch();
    }
    return m_generated.empty() ? nullptr : m_generated.begin()->get();
}

std::unique_ptr<LazyCandidateGenerator::Candidate> LazyCandidateGenerator::selectNextBestCandidate() {
    if (m_generated.empty()) {
        return nullptr;
    }
    return std::move(m_generated.extract(m_generated.begin()).value());
}

bool LazyCandidateGenerator::truncate(double horizon) {
    if (VexoUtilities::isGreater(horizon, m_parent.getLastPropagatedTime())) {
        m_parent.discard();
        return false;
    }
    m_parent.truncate(horizon);
    return true;
}

void LazyCandidateGenerator::generateBatch() {
    while (m_generated.size() < m_numberToGenerate && !m_conflictSet.empty()) {
        const TimedTransition change = *m_conflictSet.begin();
        m_conflictSet.erase(m_conflictSet.begin());
        std::unique_ptr<Candidate> candidate = extend(change);
        if (candidate) {
            m_generated.insert(std::move(candidate));
        }
    }
}

// A change at or before the parent's oldest kept state has nothing to start from (its history was
// truncated after the conflict was taken): it is dropped rather than built on a missing state.
// The new candidate shares the parent's states up to its start, so that a later change of its own
// may still go before that start.
std::unique_ptr<LazyCandidateGenerator::Candidate> LazyCandidateGenerator::extend(const TimedTransition& change) const {
    const auto start = m_parent.getPreviousHybridState(change.first);
    if (start.first == nullptr) {
        return nullptr;
    }
    Candidate::TransitionMap transitions = m_parent.getTransitions();
    // A multimap puts the new change after any of the parent's changes at the same time.
    transitions.insert(change);
    return std::make_unique<Candidate>(transitions, m_parent, start.second);
}

bool LazyCandidateGenerator::invariant() const {
    return m_numberToGenerate != 0 && m_generated.size() <= m_numberToGenerate;
}

} // namespace VexoReasoningEngine_Impl

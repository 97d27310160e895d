#include "reasoning/LazyCandidateGenerator.h"

#include <algorithm>
#include <iterator>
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
    : m_parent(parent), m_failureTime(parent.getLastPropagatedTime()), m_history(parent.getHistory()),
      m_conflictSet(conflictSet), m_numberToGenerate(numberToGenerate),
      m_generated(CandidatePriorityGT(conflictSet.key_comp().isNewerFirst())) {
    if (numberToGenerate == 0) {
        throw std::invalid_argument("LazyCandidateGenerator - the number of candidates to generate must not be 0");
    }
    m_parent.discard();
    keepOnlyWhatIsNeeded();
}

LazyCandidateGenerator::~LazyCandidateGenerator() = default;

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

// A change that would start at or before the newest state kept before the horizon has nothing to
// start from once the older states go; the scenario times before the horizon are exactly those.
bool LazyCandidateGenerator::truncate(double horizon) {
    if (VexoUtilities::isGreater(horizon, m_failureTime)) {
        m_history.reset();
        return false;
    }
    for (auto change = m_conflictSet.begin(); change != m_conflictSet.end();) {
        change = VexoUtilities::isLess(change->first, horizon) ? m_conflictSet.erase(change) : std::next(change);
    }
    HistoryEntry::truncate(m_history, horizon);
    keepOnlyWhatIsNeeded();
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
    keepOnlyWhatIsNeeded();
}

// A change has nothing to start from when no kept state precedes it (the history was truncated
// after the conflict was taken): it is dropped rather than built on a missing state. The new
// candidate shares the parent's states up to its start, so that a later change of its own may
// still go before that start.
std::unique_ptr<LazyCandidateGenerator::Candidate> LazyCandidateGenerator::extend(const TimedTransition& change) const {
    const HistoryEntry::Link* start = &m_history;
    while (*start && (*start)->getTime() >= change.first) {
        start = &(*start)->getPreviousLink();
    }
    if (!*start) {
        return nullptr;
    }
    Candidate::TransitionMap transitions = m_parent.getTransitions();
    // A multimap puts the new change after any of the parent's changes at the same time.
    transitions.insert(change);
    return std::make_unique<Candidate>(transitions, *start);
}

// The states newer than every change still to build serve nobody: a change starts from the newest
// state before it.
void LazyCandidateGenerator::keepOnlyWhatIsNeeded() {
    if (m_conflictSet.empty()) {
        m_history.reset();
        return;
    }
    double latest = m_conflictSet.begin()->first;
    for (const TimedTransition& change : m_conflictSet) {
        latest = std::max(latest, change.first);
    }
    while (m_history && m_history->getTime() >= latest) {
        m_history = m_history->getPreviousLink();
    }
}

std::vector<double> LazyCandidateGenerator::getHistoryTimes() const {
    std::vector<double> times;
    for (const HistoryEntry* entry = m_history.get(); entry != nullptr; entry = entry->getPrevious()) {
        times.insert(times.begin(), entry->getTime());
    }
    return times;
}

bool LazyCandidateGenerator::invariant() const {
    return m_numberToGenerate != 0 && m_generated.size() <= m_numberToGenerate;
}

} // namespace VexoReasoningEngine_Impl

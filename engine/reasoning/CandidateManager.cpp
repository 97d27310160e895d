#include "reasoning/CandidateManager.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "loading/Parameters.h"
#include "reasoning/FaultSet.h"
#include "values/Timeout.h"
#include "values/Tolerance.h"

namespace VexoReasoningEngine_Impl {

CandidateManager::CandidateManager(const VexoUtilities::Timeout& timeout) : m_timeout(timeout) {}

CandidateManager::~CandidateManager() { reset(); }

void CandidateManager::addPotentialCandidate(std::unique_ptr<Candidate> candidate) {
    if (isCovered(*candidate)) {
        record(std::move(candidate));
        return;
    }
    enqueue(CandidateGeneratorPair(std::move(candidate)));
}

// A covered first candidate does not end the generator: the other extensions of the conflict are
// still worth trying, so it goes on to the next best one exactly as after a take.
void CandidateManager::addPotentialCandidate(std::unique_ptr<LazyCandidateGenerator> generator) {
    offer(std::move(generator));
}

CandidateManager::Candidate* CandidateManager::getNextCandidate(bool onlyOfCurrentFaultSets) {
    const QueuePosition chosen = findFirstAcceptable();
    if (chosen == m_queue.end() || (onlyOfCurrentFaultSets && !isOfCurrentFaultSet(chosen->getCandidate()))) {
        return nullptr;
    }
    CandidateGeneratorPair entry = std::move(m_queue.extract(chosen).value());
    Candidate* candidate = m_current.insert(entry.takeCandidate()).first->get();
    index(*candidate);
    offer(entry.takeGenerator());
    return candidate;
}

// The walk goes on in queue order after a discard: a successor that the discard queued ahead of the
// remembered entry is looked at first, so the answer is always the best acceptable entry.
CandidateManager::QueuePosition CandidateManager::findFirstAcceptable() {
    if (timedOut()) {
        return m_queue.end();
    }
    QueuePosition entry = m_queue.begin();
    while (entry != m_queue.end()) {
        QueuePosition next = std::next(entry);
        const Candidate& candidate = entry->getCandidate();
        QueuePosition successor = m_queue.end();
        if (isCovered(candidate)) {
            successor = discard(entry);
        } else if (!VexoParameters::Parameters::getInstance().isGenerateUniqueCandidates() ||
                   !sharesDestinations(candidate)) {
            return entry;
        } else {
            successor = setAside(entry);
        }
        if (successor != m_queue.end() && (next == m_queue.end() || m_queue.key_comp()(*successor, *next))) {
            next = successor;
        }
        if (timedOut()) {
            return m_queue.end();
        }
        entry = next;
    }
    return m_queue.end();
}

bool CandidateManager::sharesDestinations(const Candidate& candidate) const {
    return std::any_of(m_current.begin(), m_current.end(), [&](const std::unique_ptr<Candidate>& current) {
        return current->hasSameDestinationLocations(candidate);
    });
}

// Only the holders of the candidate's least held mode change can cover it. Keys compare times
// exactly, as the subset test does.
bool CandidateManager::isCovered(const Candidate& candidate) const {
    if (candidate.size() == 0) {
        return !m_current.empty() || !m_removed.empty();
    }
    const std::vector<const Candidate*>* rarest = nullptr;
    for (const auto& change : candidate.getTransitions()) {
        const auto found = m_holders.find({change.first, change.second});
        if (found == m_holders.end()) {
            return false;
        }
        if (rarest == nullptr || found->second.size() < rarest->size()) {
            rarest = &found->second;
        }
    }
    return std::any_of(rarest->begin(), rarest->end(),
                       [&](const Candidate* held) { return candidate.isSubSet(*held); });
}

std::size_t CandidateManager::countCurrentFaultSets() const {
    std::set<FaultSet> sets;
    for (const std::unique_ptr<Candidate>& candidate : m_current) {
        sets.insert(FaultSet(*candidate));
    }
    return sets.size();
}

bool CandidateManager::isOfCurrentFaultSet(const Candidate& candidate) const {
    const FaultSet set(candidate);
    return std::any_of(m_current.begin(), m_current.end(),
                       [&](const std::unique_ptr<Candidate>& current) { return FaultSet(*current) == set; });
}

bool CandidateManager::isCoveredByScan(const Candidate& candidate) const {
    const auto covers = [&](const std::unique_ptr<Candidate>& held) { return candidate.isSubSet(*held); };
    return std::any_of(m_current.begin(), m_current.end(), covers) ||
           std::any_of(m_removed.begin(), m_removed.end(), covers);
}

// A candidate holding the same change twice is listed once under it.
void CandidateManager::index(const Candidate& candidate) {
    for (const auto& change : candidate.getTransitions()) {
        std::vector<const Candidate*>& holders = m_holders[{change.first, change.second}];
        if (holders.empty() || holders.back() != &candidate) {
            holders.push_back(&candidate);
        }
    }
}

CandidateManager::QueuePosition CandidateManager::discard(QueuePosition position) {
    CandidateGeneratorPair entry = std::move(m_queue.extract(position).value());
    record(entry.takeCandidate());
    return offer(entry.takeGenerator());
}

// A candidate passed over for leading where a current candidate leads stays queued on its own, so
// that its generator goes on offering the other extensions of its conflict instead of waiting
// behind it. Returns the generator's new queue position, as a discard does.
CandidateManager::QueuePosition CandidateManager::setAside(QueuePosition position) {
    if (position->getGenerator() == nullptr) {
        return m_queue.end();
    }
    CandidateGeneratorPair entry = std::move(m_queue.extract(position).value());
    enqueue(CandidateGeneratorPair(entry.takeCandidate()));
    return offer(entry.takeGenerator());
}

// Queues the generator's best uncovered candidate; covered ones join the removed candidates on
// the way. Returns the new queue position, or the end when the generator is used up (and freed).
CandidateManager::QueuePosition CandidateManager::offer(std::unique_ptr<LazyCandidateGenerator> generator) {
    if (!generator) {
        return m_queue.end();
    }
    for (Candidate* next = generator->getNextBestCandidate(); next != nullptr;
         next = generator->getNextBestCandidate()) {
        if (!isCovered(*next)) {
            trace("Queued", *next);
            return enqueue(CandidateGeneratorPair(*next, std::move(generator)));
        }
        record(generator->selectNextBestCandidate());
    }
    return m_queue.end();
}

// An empty queue takes the current test-newer-candidates-first setting, so a harness loaded after
// the manager was made still decides the order.
CandidateManager::QueuePosition CandidateManager::enqueue(CandidateGeneratorPair entry) {
    if (m_queue.empty()) {
        m_queue = PotentialQueue(CandidateGeneratorPairPriorityGT());
    }
    return m_queue.insert(std::move(entry)).first;
}

// Only covered candidates are recorded here (failed ones are removed by removeCandidate); a covered
// candidate is never tested, so it keeps none of the states it would have started from.
void CandidateManager::record(std::unique_ptr<Candidate> candidate) {
    trace("Skipped as covered", *candidate);
    candidate->discard();
    index(*candidate);
    m_removed.insert(std::move(candidate));
}

void CandidateManager::trace(const char* what, const Candidate& candidate) const {
    if (m_trace != nullptr) {
        *m_trace << "   " << what << ": ";
        candidate.print(*m_trace);
        *m_trace << "\n";
    }
}

bool CandidateManager::timedOut() const { return m_timeout.isTimedOut(); }

void CandidateManager::removeCandidate(Candidate& candidate) {
    const auto found = m_current.find(&candidate);
    if (found == m_current.end()) {
        throw std::invalid_argument("CandidateManager::removeCandidate - the candidate is not current");
    }
    m_removed.insert(m_current.extract(found));
}

void CandidateManager::truncate(double horizon) {
    for (const std::unique_ptr<Candidate>& candidate : m_current) {
        candidate->truncate(horizon);
    }
    PotentialQueue old = std::move(m_queue);
    m_queue = PotentialQueue(CandidateGeneratorPairPriorityGT());
    while (!old.empty()) {
        CandidateGeneratorPair entry = std::move(old.extract(old.begin()).value());
        const bool serves = entry.getGenerator() != nullptr
                                ? entry.getGenerator()->truncate(horizon)
                                : !VexoUtilities::isLess(entry.getCandidate().getLastPropagatedTime(), horizon);
        if (serves) {
            m_queue.insert(std::move(entry));
        }
    }
}

void CandidateManager::reset() {
    m_queue.clear();
    m_current.clear();
    m_removed.clear();
    m_holders.clear();
}

bool CandidateManager::isPristine() const {
    return m_current.empty() && m_queue.empty() && m_removed.empty() && m_holders.empty();
}

bool CandidateManager::invariant() const {
    std::set<const LazyCandidateGenerator*> generators;
    for (const CandidateGeneratorPair& entry : m_queue) {
        if (!entry.invariant()) {
            return false;
        }
        if (entry.getGenerator() != nullptr && !generators.insert(entry.getGenerator()).second) {
            return false;
        }
    }
    return true;
}

} // namespace VexoReasoningEngine_Impl

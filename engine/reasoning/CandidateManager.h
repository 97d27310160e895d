#pragma once

#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <utility>
#include <vector>

#include "reasoning/Candidate.h"
#include "reasoning/CandidateGeneratorPair.h"
#include "reasoning/CandidateGeneratorPairPriorityGT.h"
#include "reasoning/CandidateIdentityLT.h"
#include "reasoning/LazyCandidateGenerator.h"

namespace VexoUtilities {
class Timeout;
}

namespace VexoReasoningEngine_Impl {

// Keeps the candidates of a run: the current ones (believed consistent), the queue of those waiting
// to be tried, best first, and the removed ones (failed or redundant), which later candidates are
// compared with so that nothing already tried or covered is tried again.
class CandidateManager {
public:
    using Candidate = VexoCandidate::Candidate;
    using CandidateSet = std::set<std::unique_ptr<Candidate>, CandidateIdentityLT>;
    using PotentialQueue = std::set<CandidateGeneratorPair, CandidateGeneratorPairPriorityGT>;

    explicit CandidateManager(const VexoUtilities::Timeout& timeout);
    ~CandidateManager();
    CandidateManager(const CandidateManager&) = delete;
    CandidateManager& operator=(const CandidateManager&) = delete;

    // A candidate without a generator (the nominal one); the manager owns it from now on.
    void addPotentialCandidate(std::unique_ptr<Candidate> candidate);
    // Queues the generator's next best candidate that is not covered; a generator with none left is
    // destroyed.
    void addPotentialCandidate(std::unique_ptr<LazyCandidateGenerator> generator);
    // The best acceptable queued candidate, now current, or null. With `onlyOfCurrentFaultSets`, null
    // too when that candidate's changes are not those of a current candidate at other times.
    Candidate* getNextCandidate(bool onlyOfCurrentFaultSets = false);
    void removeCandidate(Candidate& candidate);
    void truncate(double horizon);
    void reset();
    // Where to say which candidates are queued and which are skipped as covered; null says nothing.
    void setTraceStream(std::ostream* trace) { m_trace = trace; }
    bool isPristine() const;

    // Some current or removed candidate holds every timed mode change of `candidate`.
    bool isCovered(const Candidate& candidate) const;
    // How many hypotheses the current candidates make: those that differ only in the times of their
    // mode changes count once.
    std::size_t countCurrentFaultSets() const;
    bool isOfCurrentFaultSet(const Candidate& candidate) const;

    const CandidateSet& getCurrentCandidates() const { return m_current; }
    const PotentialQueue& getPotentialQueue() const { return m_queue; }
    const CandidateSet& getRemovedCandidates() const { return m_removed; }
    // The covered test by comparing with every current and removed candidate: what the indexed
    // test must always agree with.
    bool isCoveredByScan(const Candidate& candidate) const;
    bool invariant() const;

private:
    using QueuePosition = PotentialQueue::iterator;

    // Candidates holding each timed mode change, for the covered test.
    using CoverIndex = std::map<std::pair<double, const VexoSystemModel::Transition*>, std::vector<const Candidate*>>;

    QueuePosition findFirstAcceptable();
    void index(const Candidate& candidate);
    bool sharesDestinations(const Candidate& candidate) const;
    QueuePosition setAside(QueuePosition entry);
    QueuePosition discard(QueuePosition entry);
    QueuePosition offer(std::unique_ptr<LazyCandidateGenerator> generator);
    QueuePosition enqueue(CandidateGeneratorPair entry);
    void record(std::unique_ptr<Candidate> candidate);
    void trace(const char* what, const Candidate& candidate) const;
    bool timedOut() const;

    const VexoUtilities::Timeout& m_timeout;
    std::ostream* m_trace = nullptr;
    CandidateSet m_current;
    CandidateSet m_removed;
    // Over current and removed candidates alike; their mode changes never change once made.
    CoverIndex m_holders;
    // Declared last so that it goes first: its generators discard their parents' histories, and the
    // parents live in the two sets above.
    PotentialQueue m_queue;
};

} // namespace VexoReasoningEngine_Impl

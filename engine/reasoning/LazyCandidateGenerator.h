#pragma once

#include <memory>
#include <set>
#include <utility>

#include "reasoning/Candidate.h"
#include "reasoning/CandidatePriorityGT.h"

namespace VexoReasoningEngine_Impl {

// Turns the conflict of one failed candidate into its one-step extensions on demand, a batch at a
// time, so that only the best extension of each failed candidate waits in the manager's queue.
class LazyCandidateGenerator {
public:
    using Candidate = VexoCandidate::Candidate;
    using Transition = VexoSystemModel::Transition;
    using TimedTransition = std::pair<double, const Transition*>;

    // Best-first order of proposed mode changes: higher transition probability, then the earlier (or,
    // with newer candidates first, the later) time, then transition identity among equal times.
    class PriorityTransition {
    public:
        // Takes the test-newer-candidates-first parameter as it is now (see CandidatePriorityGT).
        PriorityTransition();
        explicit PriorityTransition(bool newerFirst) : m_newerFirst(newerFirst) {}
        bool operator()(const TimedTransition& a, const TimedTransition& b) const;
        bool isNewerFirst() const { return m_newerFirst; }
        bool invariant() const { return true; }

    private:
        bool m_newerFirst;
    };

    using ConflictSet = std::set<TimedTransition, PriorityTransition>;
    using GeneratedSet = std::set<std::unique_ptr<Candidate>, CandidatePriorityGT>;

    LazyCandidateGenerator(Candidate& parent, const ConflictSet& conflictSet, unsigned numberToGenerate);
    ~LazyCandidateGenerator();
    LazyCandidateGenerator(const LazyCandidateGenerator&) = delete;
    LazyCandidateGenerator& operator=(const LazyCandidateGenerator&) = delete;

    // The best candidate not yet handed out (still owned here), or null when the conflict is used up.
    Candidate* getNextBestCandidate();
    // Hands the best generated candidate over to the caller.
    std::unique_ptr<Candidate> selectNextBestCandidate();
    // Whether the generator can still serve after the parent's history is cut at `horizon`.
    bool truncate(double horizon);

    const Candidate& getParent() const { return m_parent; }
    const ConflictSet& getConflictSet() const { return m_conflictSet; }
    const GeneratedSet& getGenerated() const { return m_generated; }
    unsigned getNumberToGenerate() const { return m_numberToGenerate; }
    bool invariant() const;

private:
    void generateBatch();
    std::unique_ptr<Candidate> extend(const TimedTransition& change) const;

    Candidate& m_parent;
    ConflictSet m_conflictSet;
    unsigned m_numberToGenerate;
    GeneratedSet m_generated;
};

} // namespace VexoReasoningEngine_Impl

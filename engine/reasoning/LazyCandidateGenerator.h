#pragma once

#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "reasoning/Candidate.h"
#include "reasoning/CandidatePriorityGT.h"
#include "reasoning/HistoryEntry.h"

namespace VexoReasoningEngine_Impl {

// Turns the conflict of one failed candidate into its one-step extensions on demand, a batch at a
// time, so that only the best extension of each failed candidate waits in the manager's queue.
class LazyCandidateGenerator {
public:
    using Candidate = VexoCandidate::Candidate;
    using HistoryEntry = VexoCandidate::HistoryEntry;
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

    // The parent is only a record from now on: its states pass to the generator.
    LazyCandidateGenerator(Candidate& parent, const ConflictSet& conflictSet, unsigned numberToGenerate);
    ~LazyCandidateGenerator();
    LazyCandidateGenerator(const LazyCandidateGenerator&) = delete;
    LazyCandidateGenerator& operator=(const LazyCandidateGenerator&) = delete;

    // The best candidate not yet handed out (still owned here), or null when the conflict is used up.
    Candidate* getNextBestCandidate();
    // Hands the best generated candidate over to the caller.
    std::unique_ptr<Candidate> selectNextBestCandidate();
    // Whether the generator can still serve after the history is cut at `horizon`.
    bool truncate(double horizon);

    const Candidate& getParent() const { return m_parent; }
    // The times of the parent's states still kept for the changes not yet built, oldest first.
    std::vector<double> getHistoryTimes() const;
    const ConflictSet& getConflictSet() const { return m_conflictSet; }
    const GeneratedSet& getGenerated() const { return m_generated; }
    unsigned getNumberToGenerate() const { return m_numberToGenerate; }
    bool invariant() const;

private:
    void generateBatch();
    std::unique_ptr<Candidate> extend(const TimedTransition& change) const;
    void keepOnlyWhatIsNeeded();

    Candidate& m_parent;
    // The parent failed at this time; its states are held here rather than by the parent, and
    // only as far as the changes not yet built start from them.
    double m_failureTime;
    HistoryEntry::Link m_history;
    ConflictSet m_conflictSet;
    unsigned m_numberToGenerate;
    GeneratedSet m_generated;
};

} // namespace VexoReasoningEngine_Impl

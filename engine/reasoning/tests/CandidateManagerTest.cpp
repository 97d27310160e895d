/*
 * Tests how the candidate manager moves candidates from the potential queue to the current set and
 * on to the removed set. An offer covered by a held candidate is dropped or skipped rather than
 * handed out. The tests drive the manager directly and read the queue back as printed texts in
 * iteration order. Several tests first make a parent current and then remove it, so that a lazy
 * generator queued over that parent offers the parent extended by each listed change, one at a
 * time. Truncation, the timeout flag and reset are checked for what each leaves in every set.
 */
#include <cstdint>
#include <stdexcept>

#include "reasoning/tests/GenerationFixture.h"

namespace {

class CandidateManagerTest : public GenerationFixture {
protected:
    using ConflictSet = LazyCandidateGenerator::ConflictSet;

    // Queues the candidate alone and takes it, so the manager owns it as a current one.
    Candidate& makeCurrent(std::unique_ptr<Candidate> made) {
        // The pointer is read before the move empties made; comparing it with what
        // getNextCandidate returns fails the test if another entry was queued ahead of it.
        Candidate* expected = made.get();
        manager.addPotentialCandidate(std::move(made));
        Candidate* taken = manager.getNextCandidate();
        EXPECT_EQ(taken, expected);
        return *taken;
    }

    // Queues one lazy generator over parent and the given timed changes; in these tests it offers
    // parent plus the first change (close) and, once that offer is settled, parent plus the next
    // one (jam).
    void queueExtensions(Candidate& parent, std::initializer_list<LazyCandidateGenerator::TimedTransition> changes) {
        ConflictSet extensions{LazyCandidateGenerator::PriorityTransition(false)};
        extensions.insert(changes);
        manager.addPotentialCandidate(std::make_unique<LazyCandidateGenerator>(parent, extensions, 1));
    }

    // Iteration order is kept, so comparing these texts checks the order of the entries as well as
    // their content.
    std::vector<std::string> queueTexts() const {
        std::vector<std::string> out;
        for (const auto& entry : manager.getPotentialQueue()) {
            out.push_back(text(entry.getCandidate()));
        }
        return out;
    }
};

TEST_F(CandidateManagerTest, CandidateIdenticalToARemovedOneNeverBecomesCurrent) {
    Candidate& parent = makeCurrent(candidate({}, {0.0, 1.0}));
    Candidate& tried = makeCurrent(candidate({{1.0, close}}, {0.0}));
    manager.removeCandidate(tried);
    manager.removeCandidate(parent);

    // The generator's first candidate is covered; it goes on with its next one.
    queueExtensions(parent, {{1.0, close}, {1.0, jam}});
    EXPECT_EQ(queueTexts(), std::vector<std::string>{"{[ 1 Valve.open -> Valve.stuck]}"});
    // Three removed: tried, parent, and the generator's first offer, which matched tried and went
    // to the removed set while being queued.
    EXPECT_EQ(manager.getRemovedCandidates().size(), 3u);

    // A plain candidate identical to a removed one goes straight to the removed ones.
    manager.addPotentialCandidate(candidate({{1.0, close}}, {0.0}));
    EXPECT_EQ(manager.getPotentialQueue().size(), 1u);
    EXPECT_EQ(manager.getRemovedCandidates().size(), 4u);

    EXPECT_EQ(text(manager.getNextCandidate()), "{[ 1 Valve.open -> Valve.stuck]}");
    // Nothing is left to hand out, and parent and tried stay removed, so the stuck extension is
    // the only current candidate.
    EXPECT_EQ(manager.getNextCandidate(), nullptr);
    EXPECT_EQ(texts(manager.getCurrentCandidates()), std::set<std::string>{"{[ 1 Valve.open -> Valve.stuck]}"});
    EXPECT_TRUE(manager.invariant());
}

TEST_F(CandidateManagerTest, CoveredEntryGivesWayToTheBestRemainingOne) {
    Candidate& parent = makeCurrent(candidate({}, {0.0, 1.0}));
    manager.removeCandidate(parent);
    queueExtensions(parent, {{1.0, close}, {1.0, jam}});
    // As likely and as large as the generator's first, but it starts earlier, so it is taken first.
    manager.addPotentialCandidate(candidate({{1.0, close}}, {-3.0}));
    manager.addPotentialCandidate(candidate({{2.0, breakOff}}, {5.0}));
    ASSERT_EQ(queueTexts(),
              (std::vector<std::string>{"{[ 1 Valve.open -> Valve.closed]}", "{[ 1 Valve.open -> Valve.closed]}",
                                        "{[ 2 Pump.off -> Pump.broken]}"}));
    // Both close entries print alike; the time -3 shows that the plain entry was taken, not the
    // generator's.
    EXPECT_EQ(manager.getNextCandidate()->getLastPropagatedTime(), -3.0);

    // Now the generator's first is covered; its next (starting at 0) beats the pump entry (at 5).
    EXPECT_EQ(text(manager.getNextCandidate()), "{[ 1 Valve.open -> Valve.stuck]}");
    EXPECT_EQ(queueTexts(), std::vector<std::string>{"{[ 2 Pump.off -> Pump.broken]}"});
    // Current holds the plain close and the stuck extension; the generator's covered close offer
    // never became current.
    EXPECT_EQ(manager.getCurrentCandidates().size(), 2u);
}

TEST_F(CandidateManagerTest, UniqueCandidatesOnlyPassesOverSameDestinations) {
    for (bool unique : {false, true}) {
        parameters().setGenerateUniqueCandidates(unique);
        makeCurrent(candidate({{1.0, close}}, {-3.0}));
        manager.addPotentialCandidate(candidate({{3.0, close}}, {2.0}));
        manager.addPotentialCandidate(candidate({{2.0, jam}}, {1.0}));
        Candidate* taken = manager.getNextCandidate();
        // With unique generation on, the close entry at 3 is passed over because its destination
        // matches the current close at 1 even though the times differ, so jam is taken; with it
        // off, the close entry is handed out.
        EXPECT_EQ(text(taken), unique ? "{[ 2 Valve.open -> Valve.stuck]}" : "{[ 3 Valve.open -> Valve.closed]}");
        // The passed-over entry stays queued rather than being discarded, so one entry remains in
        // both rounds.
        EXPECT_EQ(queueTexts().size(), 1u);
        manager.reset();
    }
}

TEST_F(CandidateManagerTest, ExpiredGenerationTimeHandsOutNothing) {
    generator.setInitialHybridState(new VexoSystemModel::HybridState(stateIn(open, off)));
    // With the timeout flag set, createNominalCandidate still queues the nominal candidate, but
    // getNextCandidate hands out nothing and leaves it queued.
    VexoUtilities::Timeout::setTimeout(true);
    generator.createNominalCandidate();
    EXPECT_TRUE(manager.getCurrentCandidates().empty());
    EXPECT_EQ(manager.getNextCandidate(), nullptr);
    EXPECT_EQ(manager.getPotentialQueue().size(), 1u);
    // Clearing the flag lets that same queued entry be taken.
    VexoUtilities::Timeout::setTimeout(false);
    EXPECT_NE(manager.getNextCandidate(), nullptr);
    EXPECT_TRUE(manager.getPotentialQueue().empty());
}

TEST_F(CandidateManagerTest, TruncationDropsWhatCanNoLongerServe) {
    Candidate& kept = makeCurrent(candidate({}, {0.0, 1.0, 2.0, 3.0}));
    Candidate& stale = makeCurrent(candidate({{0.0, start}}, {0.0, 1.0}, open, on));
    manager.removeCandidate(kept);
    manager.removeCandidate(stale);
    Candidate& current = makeCurrent(candidate({{0.0, jam}}, {0.0, 1.0, 2.0, 3.0}));
    queueExtensions(kept, {{3.0, close}});
    queueExtensions(stale, {{1.0, close}});
    manager.addPotentialCandidate(candidate({{2.0, breakOff}}, {1.0}));
    manager.addPotentialCandidate(candidate({{2.0, leak}}, {2.5}));
    ASSERT_EQ(manager.getPotentialQueue().size(), 4u);

    // Of the four queued entries, kept's close at 3 and the leak entry already propagated to 2.5
    // survive; stale's close at 1 and the breakOff entry propagated only to 1 are dropped.
    manager.truncate(2.0);
    // Current's history 0, 1, 2, 3 keeps 1, 2 and 3: the entries from the horizon on, plus the
    // newest one before it.
    EXPECT_EQ(current.getHistoryTimes().size(), 3u);
    EXPECT_TRUE(kept.getHistoryTimes().empty()) << "a failed candidate's states pass to its generator";
    EXPECT_EQ(queueTexts(),
              (std::vector<std::string>{"{[ 3 Valve.open -> Valve.closed]}", "{[ 2 Valve.open -> Valve.leaking]}"}));
    EXPECT_TRUE(manager.invariant());
}

// Generated histories of takes, covered offers and removals; every probe, including near-equal times
// and repeated changes, gets the same answer from the index as from comparing with everything held.
TEST_F(CandidateManagerTest, IndexedCoveredTestAgreesWithFullComparison) {
    parameters().setGenerateUniqueCandidates(false);
    const std::vector<const Transition*> changes{close, jam, leak, reopen, start, breakOff, breakOn};
    // Two times 1e-9 apart check that the index and the full comparison treat near-equal times
    // alike.
    const std::vector<double> times{0.0, 1.0, 2.0, 2.0 + 1e-9, 3.0};
    // A fixed seed makes every run build the same sequence, so a failing round repeats.
    std::uint64_t seed = 12345;
    const auto next = [&](std::uint64_t bound) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        // The upper bits are returned because the low bits of a linear congruential generator
        // cycle quickly.
        return (seed >> 33) % bound;
    };
    const auto generated = [&]() {
        Candidate::TransitionMap made;
        // Zero to three changes; TransitionMap is a multimap, so the same change can land twice at
        // one time.
        for (std::uint64_t n = next(4); n > 0; --n) {
            made.emplace(times[next(times.size())], changes[next(changes.size())]);
        }
        return candidate(made, {0.0});
    };
    int covered = 0;
    int uncovered = 0;
    for (int round = 0; round < 300; ++round) {
        const std::unique_ptr<Candidate> probe = generated();
        // The full scan is the reference answer that the indexed isCovered must match.
        const bool expected = manager.isCoveredByScan(*probe);
        ASSERT_EQ(manager.isCovered(*probe), expected) << text(*probe) << " in round " << round;
        (expected ? covered : uncovered) += 1;

        manager.addPotentialCandidate(generated());
        // Each round offers one candidate and takes the head, and a coin flip removes about half
        // of those taken, so both current and removed candidates build up.
        if (Candidate* taken = manager.getNextCandidate(); taken != nullptr && next(2) == 0) {
            manager.removeCandidate(*taken);
        }
    }
    // Both answers must turn up often, or agreement would prove little.
    EXPECT_GT(covered, 20);
    EXPECT_GT(uncovered, 20);
    EXPECT_TRUE(manager.getPotentialQueue().empty());
    manager.reset();
    // After reset nothing is held, so no probe can be covered.
    EXPECT_FALSE(manager.isCovered(*generated()));
}

TEST_F(CandidateManagerTest, ResetLeavesNothingBehind) {
    Candidate& parent = makeCurrent(candidate({}, {0.0, 1.0}));
    queueExtensions(parent, {{1.0, close}, {1.0, jam}});
    manager.addPotentialCandidate(candidate({{1.0, start}}, {0.0}));
    Candidate& taken = *manager.getNextCandidate();
    manager.removeCandidate(taken);
    // Removing a candidate that was already removed throws, and reset must still clear everything
    // afterwards.
    EXPECT_THROW(manager.removeCandidate(taken), std::invalid_argument);
    EXPECT_FALSE(manager.isPristine());
    manager.reset();
    EXPECT_TRUE(manager.isPristine());
}

} // namespace

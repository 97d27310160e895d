/*
 * Tests LazyCandidateGenerator, which turns a failed parent candidate and a conflict set of timed
 * transitions into child candidates, building them a batch at a time. GenerationFixture supplies
 * the valve transitions and a candidate() helper taking a transition map and the history times of
 * its states. getNextBestCandidate peeks at the next child, building a batch when none is waiting,
 * and selectNextBestCandidate hands it out. The tests check which changes get built, in what
 * order, and which parent states the generator still holds as it goes.
 */
#include <stdexcept>
#include <vector>

#include "reasoning/tests/GenerationFixture.h"

namespace {

class LazyCandidateGeneratorTest : public GenerationFixture {
protected:
    using ConflictSet = LazyCandidateGenerator::ConflictSet;

    static ConflictSet conflict(std::initializer_list<LazyCandidateGenerator::TimedTransition> changes,
                                bool newerFirst = false) {
        // The set's comparator is what orders the changes. newerFirst reverses time order among
        // equally likely changes.
        ConflictSet made{LazyCandidateGenerator::PriorityTransition(newerFirst)};
        made.insert(changes);
        return made;
    }

    // Every candidate the generator hands out, in order.
    static std::vector<std::string> drain(LazyCandidateGenerator& lazy) {
        std::vector<std::string> out;
        // Peeks until the generator runs dry, checking its invariant after every build.
        while (lazy.getNextBestCandidate() != nullptr) {
            EXPECT_TRUE(lazy.invariant());
            out.push_back(text(*lazy.selectNextBestCandidate()));
        }
        return out;
    }
};

TEST_F(LazyCandidateGeneratorTest, EqualAlternativesComeByTimeAndReversedWhenNewerFirst) {
    const std::vector<std::string> oldestFirst = {"{[ 3 Valve.open -> Valve.closed]}",
                                                  "{[ 5 Valve.open -> Valve.closed]}"};
    const std::vector<std::string> newestFirst(oldestFirst.rbegin(), oldestFirst.rend());
    for (bool newerFirst : {false, true}) {
        // Batch sizes 1 and 3 must give the same order: batching changes only when children are
        // built, not which comes first.
        for (unsigned batch : {1u, 3u}) {
            // A fresh parent each time: a generator lets its parent's history go when it ends.
            auto parent = candidate({}, {0.0, 1.0, 2.0, 3.0, 4.0, 5.0});
            LazyCandidateGenerator lazy(*parent, conflict({{3.0, close}, {5.0, close}}, newerFirst), batch);
            EXPECT_EQ(drain(lazy), newerFirst ? newestFirst : oldestFirst) << "batch " << batch;
        }
    }
}

// With three changes at 1 and a batch of 2, the first peek builds two children and leaves one
// change in the conflict set. Taking one child leaves the other waiting, so no build happens.
// Taking that one empties the set by building the last change. A batch of 0 is rejected with
// std::invalid_argument.
TEST_F(LazyCandidateGeneratorTest, BatchHoldsAtMostTheNumberToGenerate) {
    auto parent = candidate({}, {0.0, 1.0, 2.0});
    LazyCandidateGenerator lazy(*parent, conflict({{1.0, close}, {1.0, jam}, {1.0, leak}}), 2);
    ASSERT_NE(lazy.getNextBestCandidate(), nullptr);
    EXPECT_EQ(lazy.getGenerated().size(), 2u);
    EXPECT_EQ(lazy.getConflictSet().size(), 1u);
    lazy.selectNextBestCandidate();
    // One built candidate is still waiting, so nothing more is built.
    EXPECT_EQ(text(lazy.getNextBestCandidate()), "{[ 1 Valve.open -> Valve.stuck]}");
    EXPECT_EQ(lazy.getConflictSet().size(), 1u);
    lazy.selectNextBestCandidate();
    EXPECT_EQ(text(lazy.getNextBestCandidate()), "{[ 1 Valve.open -> Valve.leaking]}");
    EXPECT_TRUE(lazy.getConflictSet().empty());
    EXPECT_THROW(LazyCandidateGenerator(*parent, conflict({{1.0, close}}), 0), std::invalid_argument);
}

// A change at time T starts from the parent's state just before T. With history beginning at 2,
// the change at 2 has no such state and yields no child.
TEST_F(LazyCandidateGeneratorTest, ChangeWithNoParentStateBeforeItIsDropped) {
    // The history was cut down to 2 after the conflict was taken.
    auto parent = candidate({}, {2.0, 3.0, 4.0});
    LazyCandidateGenerator lazy(*parent, conflict({{2.0, close}, {3.0, jam}}), 1);
    EXPECT_EQ(drain(lazy), std::vector<std::string>{"{[ 3 Valve.open -> Valve.stuck]}"});
}

// The generator takes over the parent's history and keeps only states up to 2, the start of its
// latest change still to build, so the state at 3 and beyond is let go. Once the last child is
// built, that child holds 0, 1 and 2 and the generator holds nothing.
TEST_F(LazyCandidateGeneratorTest, KeepsOnlyTheStatesTheChangesStillToBuildStartFrom) {
    auto parent = candidate({}, {0.0, 1.0, 2.0, 3.0, 4.0, 5.0});
    LazyCandidateGenerator lazy(*parent, conflict({{1.0, close}, {3.0, close}}), 1);
    EXPECT_TRUE(parent->getHistoryTimes().empty()) << "the failed parent is only a record";
    EXPECT_EQ(lazy.getHistoryTimes(), (std::vector<double>{0.0, 1.0, 2.0})) << "the change at 3 starts at 2";
    ASSERT_NE(lazy.getNextBestCandidate(), nullptr);
    EXPECT_EQ(lazy.getHistoryTimes(), (std::vector<double>{0.0, 1.0, 2.0})) << "the change at 3 is still to build";
    lazy.selectNextBestCandidate();
    const Candidate* last = lazy.getNextBestCandidate();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->getHistoryTimes(), (std::vector<double>{0.0, 1.0, 2.0}));
    EXPECT_TRUE(lazy.getHistoryTimes().empty()) << "nothing left to build";
}

TEST_F(LazyCandidateGeneratorTest, TruncationDropsTheChangesThatCanNoLongerStart) {
    auto parent = candidate({}, {0.0, 1.0, 2.0, 3.0});
    LazyCandidateGenerator lazy(*parent, conflict({{1.0, close}, {3.0, close}, {3.0, jam}}), 1);
    // Truncating at 2 keeps the states from 1 onward. The change at 1 loses its start state at 0
    // and is dropped, so only the two changes at 3 remain and come out.
    EXPECT_TRUE(lazy.truncate(2.0));
    EXPECT_EQ(lazy.getHistoryTimes(), (std::vector<double>{1.0, 2.0})) << "the state at 1 stays as the start";
    EXPECT_EQ(drain(lazy),
              (std::vector<std::string>{"{[ 3 Valve.open -> Valve.closed]}", "{[ 3 Valve.open -> Valve.stuck]}"}));

    auto other = candidate({}, {0.0, 1.0});
    LazyCandidateGenerator stale(*other, conflict({{1.0, close}}), 1);
    // When truncation leaves no change startable, truncate returns false and the generator keeps
    // no state.
    EXPECT_FALSE(stale.truncate(1.5)) << "the horizon passed the failure";
    EXPECT_TRUE(stale.getHistoryTimes().empty());
    EXPECT_EQ(other->getLastPropagatedTime(), Candidate::NOT_YET_PROPAGATED_TIME);
}

} // namespace

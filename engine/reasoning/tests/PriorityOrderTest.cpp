/*
 * Tests three orderings. CandidatePriorityGT ranks whole candidates, with true meaning the first
 * is tried ahead. LazyCandidateGenerator::PriorityTransition ranks proposed timed changes.
 * TransitionIdentityLT fixes an order over transitions. Each case names a pair in which the first
 * must come ahead. Every pair is also checked in reverse and against itself, so each order is
 * strict as sorted containers require.
 */
#include "reasoning/CandidatePriorityGT.h"
#include "reasoning/TransitionIdentityLT.h"
#include "reasoning/tests/GenerationFixture.h"

using VexoReasoningEngine_Impl::CandidatePriorityGT;

namespace {

using PriorityOrderTest = GenerationFixture;

TEST_F(PriorityOrderTest, CandidatesRankByProbabilityThenSizeThenStartThenCreation) {
    // A probability of 1 leaves a candidate's probability unchanged when added, so the second case
    // differs only in its number of changes.
    const Transition* certain = factory->createTransition(*broken, *off, 1.0, {}, nullptr);
    struct Case {
        const char* what;
        Candidate::TransitionMap first;
        double firstStart;
        Candidate::TransitionMap second;
        double secondStart;
        bool newerFirst;
    };
    // newerFirst reverses only the start-time rule. The last two cases show the creation tie-break
    // gives the same winner either way.
    const Case cases[] = {
        {"likelier though larger", {{1.0, close}, {2.0, start}}, 4.0, {{1.0, jam}}, 0.0, false},
        {"fewer changes at equal probability", {{1.0, close}}, 4.0, {{1.0, close}, {2.0, certain}}, 0.0, false},
        {"earlier start", {{1.0, close}}, 1.0, {{3.0, close}}, 3.0, false},
        {"later start when newer first", {{3.0, close}}, 3.0, {{1.0, close}}, 1.0, true},
        {"created first at equal start", {{3.0, close}}, 2.0, {{1.0, close}}, 2.0, false},
        {"created first at equal start, newer first", {{3.0, close}}, 2.0, {{1.0, close}}, 2.0, true},
    };
    for (const Case& c : cases) {
        // first is always built before second, which is what the created-first cases rely on.
        auto first = candidate(c.first, {c.firstStart});
        auto second = candidate(c.second, {c.secondStart});
        const CandidatePriorityGT order(c.newerFirst);
        EXPECT_TRUE(order(*first, *second)) << c.what;
        EXPECT_FALSE(order(*second, *first)) << c.what;
        EXPECT_FALSE(order(*first, *first)) << c.what;
    }
}

TEST_F(PriorityOrderTest, ProposedChangesRankByProbabilityThenTimeThenTransition) {
    const Transition* jamAgain = factory->createTransition(*open, *stuck, 0.1, {}, nullptr);
    struct Case {
        const char* what;
        LazyCandidateGenerator::TimedTransition first;
        LazyCandidateGenerator::TimedTransition second;
        bool newerFirst;
    };
    // jamAgain shares jam's source, destination and probability but is created later, so only the
    // creation place separates them.
    const Case cases[] = {
        {"likelier though later", {5.0, close}, {1.0, jam}, false},
        {"earlier at equal probability", {1.0, close}, {3.0, reopen}, false},
        {"later when newer first", {3.0, reopen}, {1.0, close}, true},
        {"same time: by component", {2.0, close}, {2.0, start}, false},
        {"same time: by source location", {2.0, close}, {2.0, reopen}, true},
        {"same time and source: by place", {2.0, jam}, {2.0, jamAgain}, false},
    };
    for (const Case& c : cases) {
        const LazyCandidateGenerator::PriorityTransition order(c.newerFirst);
        EXPECT_TRUE(order(c.first, c.second)) << c.what;
        EXPECT_FALSE(order(c.second, c.first)) << c.what;
        EXPECT_FALSE(order(c.first, c.first)) << c.what;
    }
}

TEST_F(PriorityOrderTest, TransitionsLeavingALocationHaveEachTheirOwnPlace) {
    // Carries a guard constraint, unlike the other transitions leaving open, which is what places
    // it after them.
    const Transition* guarded = factory->createTransition(
        *open, *closed, 1.0, {}, factory->createConstraint(op(Code::EQUAL, v(*reading), c(0)), true, nullptr, false));
    // In order: unguarded as listed, guarded, the self-transition, then the next location, the next component.
    const std::vector<const Transition*> ordered = {close,  jam,  leak, guarded, open->getSelfTransition(),
                                                    reopen, start};
    const VexoReasoningEngine_Impl::TransitionIdentityLT order;
    // order(i, j) must be true exactly when i precedes j in the list, checking the whole sequence
    // as a strict total order.
    for (std::size_t i = 0; i < ordered.size(); ++i) {
        for (std::size_t j = 0; j < ordered.size(); ++j) {
            EXPECT_EQ(order(ordered[i], ordered[j]), i < j) << i << " against " << j;
        }
    }
}

} // namespace

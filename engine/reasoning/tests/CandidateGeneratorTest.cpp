/*
 * Tests the candidate generator on a small valve-and-pump model: nominal-candidate creation, what
 * a failed candidate's inconsistency proposes under dependency graphs and under justifications,
 * the size and probability bounds, how far back a new mode change may start, and how the manager's
 * queue hands out proposals. Expected conflicts are written as "time:from->to". After each
 * generation a failed candidate keeps no history times. Tests that create candidates reset the
 * manager before the fixture ends.
 */
#include <stdexcept>

#include "filters/Inconsistency.h"
#include "reasoning/LocationJustification.h"
#include "reasoning/ValueJustification.h"
#include "reasoning/tests/GenerationFixture.h"
#include "values/Value.h"

using VexoFilters::Inconsistency;

namespace {

using CandidateGeneratorTest = GenerationFixture;

TEST_F(CandidateGeneratorTest, NominalCandidateIsCurrentWithACopyOfTheInitialState) {
    // The inner catch checks the message and rethrows, so EXPECT_THROW still sees the exception
    // type.
    EXPECT_THROW(
        {
            try {
                generator.createNominalCandidate();
            } catch (const std::invalid_argument& error) {
                EXPECT_STREQ(error.what(), "CandidateGenerator::createNominalCandidate - no initial hybrid state");
                throw;
            }
        },
        std::invalid_argument);
    auto* initial = new VexoSystemModel::HybridState(stateIn(closed, on));
    // Generation needs an initial hybrid state; without one, createNominalCandidate throws as
    // checked above.
    generator.setInitialHybridState(initial);
    generator.createNominalCandidate();
    ASSERT_EQ(manager.getCurrentCandidates().size(), 1u);
    EXPECT_TRUE(manager.getPotentialQueue().empty());
    const Candidate& nominal = **manager.getCurrentCandidates().begin();
    EXPECT_EQ(nominal.size(), 0u);
    EXPECT_EQ(nominal.getLastPropagatedTime(), Candidate::NOT_YET_PROPAGATED_TIME);
    const VexoSystemModel::HybridState* held = nominal.getCurrentHybridState();
    // The nominal candidate holds its own copy, not the pointer given, yet in the same locations.
    EXPECT_NE(held, initial);
    EXPECT_EQ(held->getLocations().getLocation(closed->getComponent()), closed);
    EXPECT_EQ(held->getLocations().getLocation(on->getComponent()), on);
}

TEST_F(CandidateGeneratorTest, DependencyGraphProposesOnlyTheFailingComponentsAlternatives) {
    // A failed candidate's states pass to its generator, so each case fails a candidate of its own.
    std::vector<std::unique_ptr<Candidate>> failed;
    struct Case {
        const char* what;
        Inconsistency inconsistency;
        std::set<std::string> conflict;
    };
    const std::set<std::string> valve = {
        "0:Valve.open->Valve.closed", "0:Valve.open->Valve.stuck", "0:Valve.open->Valve.leaking",
        "1:Valve.open->Valve.closed", "1:Valve.open->Valve.stuck", "1:Valve.open->Valve.leaking",
        "2:Valve.open->Valve.closed", "2:Valve.open->Valve.stuck", "2:Valve.open->Valve.leaking"};
    // The pump is off, and the pressure depends only on the location "on", which it is not in.
    const Case cases[] = {
        {"failed valve constraint", Inconsistency(2.0, *readingCheck), valve},
        {"disagreeing valve output", Inconsistency(2.0, Inconsistency::VariableList{reading}), valve},
        {"failed pump constraint", Inconsistency(2.0, *gaugeCheck), {}},
        {"time only", Inconsistency(2.0), {}},
    };
    for (const Case& c : cases) {
        // Each case uses a fresh failed candidate, since generation empties the history of the one
        // it was given.
        failed.push_back(candidate({}, {Candidate::NOT_YET_PROPAGATED_TIME, 0.0, 1.0, 2.0}));
        generator.generatePotentialCandidates(*failed.back(), c.inconsistency, scenario, bindings());
        EXPECT_EQ(conflictTexts(), c.conflict) << c.what;
        EXPECT_TRUE(failed.back()->getHistoryTimes().empty()) << c.what << ": only a record now";
    }
    EXPECT_FALSE(generator.isPristine());
    // reset(true) returns the generator to pristine after it has proposed.
    generator.reset(true);
    EXPECT_TRUE(generator.isPristine());
}

TEST_F(CandidateGeneratorTest, DependencyGraphFollowsTheLocationsTheCandidateIsIn) {
    // The nominal candidate is in the pump's location "on" through 1.0; at 2.0 and 3.0 the states
    // are still in "on", but the expected conflict holds only time 3.
    Candidate& nominal = nominalTestedThrough({0.0, 1.0});
    nominal.updateHybridState(2.0, stateIn(open, on), bindings());
    nominal.updateHybridState(3.0, stateIn(open, on), bindings());
    generator.generatePotentialCandidates(nominal, Inconsistency(3.0, *gaugeCheck), scenario, bindings());
    // Only the state before 3 has the pump on.
    EXPECT_EQ(conflictTexts(), (std::set<std::string>{"3:Pump.on->Pump.broken"}));
}

TEST_F(CandidateGeneratorTest, JustificationsProposeTheSiblingsOfTheTransitionsTakenUpToTheFailure) {
    // Without dependency graphs, the conflict comes from the justification set on the failed
    // constraint.
    parameters().setUsingDependencyGraphs(false);
    std::vector<std::unique_ptr<Candidate>> failed;
    const auto fail = [&]() -> Candidate& {
        failed.push_back(candidate({}, {Candidate::NOT_YET_PROPAGATED_TIME, 0.0, 1.0}));
        return *failed.back();
    };
    VexoJustification::LocationJustification because;
    because.addTransition(1.0, *open->getSelfTransition());
    // An earlier assumption (carried by a state variable) is revised too, while its location holds.
    because.addTransition(0.0, *off->getSelfTransition());
    // After the failure, and about a location the pump is not in: not revised.
    because.addTransition(2.0, *on->getSelfTransition());
    bindings().setJustification(*readingCheck, because);
    // The assumptions at 0 and 1 are revised at both earlier times; the one at 2 lies after the
    // failure at 1 and proposes nothing.
    generator.generatePotentialCandidates(fail(), Inconsistency(1.0, *readingCheck), scenario, bindings());
    EXPECT_EQ(conflictTexts(),
              (std::set<std::string>{"0:Pump.off->Pump.broken", "0:Pump.off->Pump.on", "0:Valve.open->Valve.closed",
                                     "0:Valve.open->Valve.stuck", "0:Valve.open->Valve.leaking",
                                     "1:Pump.off->Pump.broken", "1:Pump.off->Pump.on", "1:Valve.open->Valve.closed",
                                     "1:Valve.open->Valve.stuck", "1:Valve.open->Valve.leaking"}));

    // A real mode change in the conflict proposes the other ways out of its source, not itself.
    setReal(*reading, 1.0);
    // The reading now rests on a real mode change, so the expected set holds only the valve's
    // other transitions, with no pump entries and without Valve.open->Valve.stuck.
    bindings().get(*reading)->getNonConstJustification().addTransition(1.0, *jam);
    generator.generatePotentialCandidates(fail(), Inconsistency(1.0, Inconsistency::VariableList{reading}), scenario,
                                          bindings());
    EXPECT_EQ(conflictTexts(), (std::set<std::string>{"0:Valve.open->Valve.closed", "0:Valve.open->Valve.leaking",
                                                      "1:Valve.open->Valve.closed", "1:Valve.open->Valve.leaking"}));

    // The queue size before a time-only failure, to show that such a failure queues nothing.
    const std::size_t queued = manager.getPotentialQueue().size();
    generator.generatePotentialCandidates(fail(), Inconsistency(1.0), scenario, bindings());
    EXPECT_TRUE(generator.getConflictSet().empty());
    EXPECT_TRUE(failed.back()->getHistoryTimes().empty()) << "nothing proposed, so nothing reaches its states";
    EXPECT_EQ(manager.getPotentialQueue().size(), queued) << "a time-only failure queues nothing";
}

TEST_F(CandidateGeneratorTest, SizeAndProbabilityBoundWhatIsProposed) {
    struct Case {
        const char* what;
        double minimum;
        unsigned maximumSize;
        Candidate::TransitionMap transitions;
        std::set<std::string> conflict;
    };
    const std::set<std::string> all = {"2:Valve.open->Valve.closed", "2:Valve.open->Valve.stuck",
                                       "2:Valve.open->Valve.leaking"};
    // Each case sets its own bounds; the failed candidate already holds the listed changes at 2.
    const Case cases[] = {
        {"unbounded", 0.0, Parameters::UNBOUNDED_CANDIDATE_SIZE, {{2.0, breakOff}}, all},
        // 0.01 / 0.1 leaves alternatives of at least 0.1.
        {"probability 0.1 against 0.01",
         0.01,
         Parameters::UNBOUNDED_CANDIDATE_SIZE,
         {{2.0, breakOff}},
         {"2:Valve.open->Valve.closed", "2:Valve.open->Valve.stuck"}},
        {"probability 0.005 against 0.01",
         0.01,
         Parameters::UNBOUNDED_CANDIDATE_SIZE,
         {{2.0, breakOff}, {2.0, leak}},
         {}},
        {"size 2 at the bound", 0.0, 2, {{2.0, breakOff}, {2.0, start}}, {}},
        {"size 1 under the bound", 0.0, 2, {{2.0, breakOff}}, all},
    };
    for (const Case& c : cases) {
        parameters().setMinimumCandidateProbability(c.minimum);
        parameters().setMaximumCandidateSize(c.maximumSize);
        auto failed = candidate(c.transitions, {1.0, 2.0});
        generator.generatePotentialCandidates(*failed, Inconsistency(2.0, *readingCheck), scenario, bindings());
        EXPECT_EQ(conflictTexts(), c.conflict) << c.what;
        manager.reset(); // frees the generator before its parent
    }
}

// A fault that began earlier may be detected later than one the candidate already holds: a new
// mode change may go before the candidate's latest one, down to the oldest state kept.
TEST_F(CandidateGeneratorTest, AModeChangeMayBePlacedBeforeTheCandidatesLatestOne) {
    // The candidate's only change is at 3, yet proposals are placed at every time from 1 to 5,
    // including ones before it.
    auto failed = candidate({{3.0, start}}, {0.0, 1.0, 2.0, 3.0, 4.0, 5.0}, open, on);
    generator.generatePotentialCandidates(*failed, Inconsistency(5.0, *readingCheck), scenario, bindings());
    std::set<double> times;
    for (const auto& change : generator.getConflictSet()) {
        times.insert(change.first);
    }
    EXPECT_EQ(times, (std::set<double>{1.0, 2.0, 3.0, 4.0, 5.0}));
    manager.reset();
}

TEST_F(CandidateGeneratorTest, EarliestStartTakesTheTightestBound) {
    // Commands at 1 and 3 mark the limits for backtracking across commands.
    scenario.reportCommand(1.0, *factory->createCommand());
    scenario.reportCommand(3.0, *factory->createCommand());
    // The pump switches on between 2 and 3.
    auto tested = candidate({{0.5, close}}, {0.0, 1.0, 2.0}, closed, off);
    tested->updateHybridState(3.0, stateIn(closed, on), bindings());
    tested->updateHybridState(4.0, stateIn(closed, on), bindings());
    struct Case {
        const char* what;
        double historyTime;
        unsigned commands;
        unsigned changes;
        double start;
    };
    const Case cases[] = {
        {"unbounded: from the start, also before the latest mode change", -1.0, Parameters::UNBOUNDED,
         Parameters::UNBOUNDED, 0.0},
        {"history time 2 before 5", 2.0, Parameters::UNBOUNDED, Parameters::UNBOUNDED, 3.0},
        {"back across no command", -1.0, 0, Parameters::UNBOUNDED, 4.0},
        {"back across one command", -1.0, 1, Parameters::UNBOUNDED, 2.0},
        {"back across no mode change", -1.0, Parameters::UNBOUNDED, 0, 3.0},
        {"the largest of all", 4.5, 1, 0, 3.0},
    };
    // Example for the last case: history time 4.5 allows 0.5, one command back allows 2, no mode
    // change allows 3; the largest, 3, wins. For "history time 2", 5 - 2 = 3.
    for (const Case& c : cases) {
        parameters().setHistoryTime(c.historyTime);
        parameters().setBacktrackingCommandCount(c.commands);
        parameters().setBacktrackingLocationCount(c.changes);
        EXPECT_DOUBLE_EQ(generator.maxStartTime(5.0, *tested, scenario), c.start) << c.what;
    }
}

TEST_F(CandidateGeneratorTest, OneQueueEntryPerFailedCandidateAndTheNextEntersWhenItIsTaken) {
    // The nominal candidate fails at 1 with the valve constraint; removing it leaves one queue
    // entry standing for all its proposals.
    Candidate& nominal = nominalTestedThrough({0.0, 1.0});
    generator.generatePotentialCandidates(nominal, Inconsistency(1.0, *readingCheck), scenario, bindings());
    manager.removeCandidate(nominal);
    ASSERT_EQ(manager.getPotentialQueue().size(), 1u);
    // Best first: the likeliest change, the earlier time first among equals.
    const std::vector<std::string> expected = {
        "{[ 0 Valve.open -> Valve.closed]}",  "{[ 1 Valve.open -> Valve.closed]}",
        "{[ 0 Valve.open -> Valve.stuck]}",   "{[ 1 Valve.open -> Valve.stuck]}",
        "{[ 0 Valve.open -> Valve.leaking]}", "{[ 1 Valve.open -> Valve.leaking]}"};
    std::vector<std::string> taken;
    // Each take lets at most the next proposal into the queue, so it never holds more than one
    // entry here.
    while (Candidate* next = manager.getNextCandidate()) {
        taken.push_back(text(next));
        EXPECT_LE(manager.getPotentialQueue().size(), 1u);
        EXPECT_TRUE(manager.invariant());
    }
    EXPECT_EQ(taken, expected);
    EXPECT_EQ(manager.getCurrentCandidates().size(), expected.size());
    // The generator is gone and has let go of the failed candidate's history.
    EXPECT_TRUE(nominal.getHistoryTimes().empty());
}

TEST_F(CandidateGeneratorTest, ExtensionStartsFromTheParentsStateBeforeItsChange) {
    // The parent holds one change at 2 and states at 1, 2 and 3, in "open" and "on".
    auto failed = candidate({{2.0, start}}, {1.0, 2.0, 3.0}, open, on);
    generator.generatePotentialCandidates(*failed, Inconsistency(3.0, *readingCheck), scenario, bindings());
    Candidate* first = manager.getNextCandidate();
    ASSERT_NE(first, nullptr);
    // Placed after the parent's change at the same time, starting from the state at 1.
    EXPECT_EQ(text(first), "{[ 2 Pump.off -> Pump.on][ 2 Valve.open -> Valve.closed]}");
    // The extension resumes from the parent's state at 1, the last before the change at 2, so one
    // history time remains.
    EXPECT_EQ(first->getLastPropagatedTime(), 1.0);
    EXPECT_EQ(first->getHistoryTimes().size(), 1u);
    // The probability is the product of the two changes' probabilities, 0.5 each.
    EXPECT_EQ(first->getProbability(), 0.5 * 0.5);
    manager.reset();
}

} // namespace

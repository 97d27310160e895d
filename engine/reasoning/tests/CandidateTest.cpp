/*
 * Unit tests of Candidate against a one-component pump model. They cover the hypothesis side: the
 * product of the held transitions' probabilities, lookup by time within a tolerance, subset and
 * same-destination comparisons, and printing. They also cover the state side: a time-ordered
 * hybrid-state history where the first state stored at a time wins, lookups of neighbouring
 * entries, truncation at a horizon, and discard. Each test builds candidates directly from a
 * TransitionMap, a last propagated time and an initial state from stateIn, then feeds more states
 * through updateHybridState using the fixture's bindings.
 */
#include <sstream>
#include <vector>

#include "model/Component.h"
#include "model/HybridState.h"
#include "model/Location.h"
#include "model/Transition.h"
#include "model/Variable.h"
#include "reasoning/Candidate.h"
#include "testing/ModelFixture.h"

using VexoCandidate::Candidate;
using namespace VexoSystemModel;

namespace {

// One component "Pump" with locations off, on and broken; off->on (0.5), on->broken (0.2),
// off->broken (0.1); one real state variable.
class CandidateTest : public ModelFixture {
protected:
    // The model is built for each test; the three transitions pass nullptr as their guard, and
    // their probabilities 0.5, 0.2 and 0.1 are the ones the probability checks multiply.
    CandidateTest() {
        pump = factory->createComponent(0, nullptr);
        names().nameComponent("Pump", *pump);
        off = named(factory->createLocation(*pump), "Pump.off");
        on = named(factory->createLocation(*pump), "Pump.on");
        broken = named(factory->createLocation(*pump), "Pump.broken");
        start = factory->createTransition(*off, *on, 0.5, {}, nullptr);
        wear = factory->createTransition(*on, *broken, 0.2, {}, nullptr);
        fail = factory->createTransition(*off, *broken, 0.1, {}, nullptr);
        speed = &real("Pump.speed", true);
        model->addStateVariable(*speed);
    }

    const Location* named(const Location* location, const char* name) {
        names().nameLocation(name, *location);
        return location;
    }

    // Each state puts the one component in the given location and gives speed its own RealValue,
    // so tests tell stored states apart by reading speed back.
    HybridState stateIn(const Location* location, double speedValue = 0.0) {
        const Location* map[1] = {location};
        HybridState::ValueMap values;
        values[speed] = new VexoValue::RealValue(speedValue, nullptr, true);
        return HybridState(SystemLocation(map, *model), values, *model, false);
    }

    // The cast assumes a RealValue, which holds for states built by stateIn.
    static double speedOf(const HybridState* state, const Variable& variable) {
        return static_cast<const VexoValue::RealValue*>(state->getValue(variable))->getMagnitude();
    }

    const Component* pump = nullptr;
    const Location* off = nullptr;
    const Location* on = nullptr;
    const Location* broken = nullptr;
    const Transition* start = nullptr;
    const Transition* wear = nullptr;
    const Transition* fail = nullptr;
    const Variable* speed = nullptr;
};

TEST_F(CandidateTest, ProbabilityIsTheProductOfTheTransitionsAndOneWhenEmpty) {
    Candidate empty({}, Candidate::NOT_YET_PROPAGATED_TIME, stateIn(off));
    // The product over no transitions is 1, and with none held the latest unguarded transition
    // time reads 0.
    EXPECT_EQ(empty.getProbability(), 1.0);
    EXPECT_EQ(empty.size(), 0u);
    EXPECT_EQ(empty.getLatestUnguardedTransitionTime(), 0.0);
    EXPECT_EQ(empty.getLastPropagatedTime(), -3.0);
    EXPECT_TRUE(empty.invariant());

    Candidate two({{1.0, start}, {3.0, wear}}, 0.0, stateIn(off));
    // Start's 0.5 times wear's 0.2; the latest unguarded time is wear's 3, the larger of 1 and 3.
    EXPECT_EQ(two.getProbability(), 0.5 * 0.2);
    EXPECT_EQ(two.getLatestUnguardedTransitionTime(), 3.0);
    EXPECT_EQ(two.getNumberOfInconsistencies(), 0u);
    EXPECT_TRUE(two.invariant());
}

// A guarded transition that a candidate holds is a commanded fault: the part took it instead of the
// nominal move its guard enabled, and its probability counts like any other mode change's.
TEST_F(CandidateTest, GuardedTransitionIsACommandedFault) {
    const Transition* guarded = factory->createTransition(
        *on, *off, 0.25, {}, factory->createConstraint(op(Code::EQUAL, v(*speed), c(0)), true, nullptr, false));
    Candidate candidate({{1.0, guarded}}, 0.0, stateIn(off));
    EXPECT_TRUE(candidate.invariant());
    EXPECT_EQ(candidate.getProbability(), 0.25);
    // The guard does not keep this transition out of getUnguardedTransitions at its time.
    EXPECT_EQ(candidate.getUnguardedTransitions(1.0), Candidate::TransitionList{guarded});
}

TEST_F(CandidateTest, TransitionsAtATimeAreFoundWithinTolerance) {
    Candidate candidate({{2.000000005, start}, {2.00000002, wear}, {1.999999995, fail}}, 0.0, stateIn(off));
    // Multimap order: by time.
    EXPECT_EQ(candidate.getUnguardedTransitions(2.0), (Candidate::TransitionList{fail, start}));
    // At wear's exact time only wear matches: start is 1.5e-8 away, already outside the tolerance.
    EXPECT_EQ(candidate.getUnguardedTransitions(2.00000002), (Candidate::TransitionList{wear}));
    EXPECT_TRUE(candidate.getUnguardedTransitions(5.0).empty());
    EXPECT_TRUE(candidate.hasTransition({2.000000005, start}));
    EXPECT_FALSE(candidate.hasTransition({2.0, start})) << "only the exact time counts";
    EXPECT_FALSE(candidate.hasTransition({2.000000005, wear}));
}

TEST_F(CandidateTest, SubSetNeedsExactTimesWhileDestinationsIgnoreTimes) {
    struct Case {
        Candidate::TransitionMap mine;
        Candidate::TransitionMap theirs;
        bool subset;
        bool sameDestinations;
    };
    // Case 2 shows that isSubSet needs exactly equal times even 1e-7 apart while destinations
    // ignore time; case 4 shows that destinations ignore the source, since fail and wear both end
    // in broken.
    const std::vector<Case> cases = {
        {{}, {}, true, true},
        {{{1.0, start}}, {{1.0, start}, {2.0, wear}}, true, true},
        {{{1.0, start}}, {{1.0000001, start}}, false, true},
        {{{1.0, start}, {2.0, wear}}, {{1.0, start}}, false, false}, // more transitions than the other
        {{{1.0, fail}}, {{1.0, wear}}, false, true},                 // same destination, other source
        {{{1.0, start}}, {{1.0, fail}}, false, false},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        Candidate mine(cases[i].mine, 0.0, stateIn(off));
        Candidate theirs(cases[i].theirs, 0.0, stateIn(off));
        EXPECT_EQ(mine.isSubSet(theirs), cases[i].subset) << "case " << i;
        EXPECT_EQ(mine.hasSameDestinationLocations(theirs), cases[i].sameDestinations) << "case " << i;
    }
}

TEST_F(CandidateTest, HistoryKeepsTheFirstStateOfATimeAndFindsNeighbours) {
    Candidate candidate({}, 0.0, stateIn(off, 1.0));
    candidate.updateHybridState(1.0, stateIn(on, 2.0), bindings());
    // A second state at an already stored time is ignored, so this broken state with speed 99 is
    // never kept.
    candidate.updateHybridState(1.0, stateIn(broken, 99.0), bindings());
    candidate.updateHybridState(2.0, stateIn(on, 3.0), bindings());

    EXPECT_EQ(candidate.getHistoryTimes(), (std::vector<double>{0.0, 1.0, 2.0}));
    EXPECT_EQ(candidate.getLastPropagatedTime(), 2.0);
    EXPECT_EQ(speedOf(candidate.getHybridState(1.0), *speed), 2.0) << "the first state at 1.0 stays";
    // A time 5e-9 past 1.0 still resolves to the entry at 1.0.
    EXPECT_EQ(speedOf(candidate.getHybridState(1.0 + 5e-9), *speed), 2.0);
    EXPECT_EQ(speedOf(candidate.getHybridState(0.5), *speed), 2.0) << "first entry not before the time";
    EXPECT_EQ(speedOf(candidate.getCurrentHybridState(), *speed), 3.0);

    // The pair holds the entry before the given time together with that entry's time: for 2.0 it
    // is the state at 1.0, and for 0.0, the oldest entry, it is nullptr with time 0.
    auto previous = candidate.getPreviousHybridState(2.0);
    EXPECT_EQ(previous.second, 1.0);
    EXPECT_EQ(speedOf(previous.first, *speed), 2.0);
    previous = candidate.getPreviousHybridState(0.0);
    EXPECT_EQ(previous.first, nullptr);
    EXPECT_EQ(previous.second, 0.0);
    EXPECT_TRUE(candidate.invariant());
}

TEST_F(CandidateTest, LatestValuesAreCopiesReplacedOnEachUpdate) {
    Candidate candidate({}, 0.0, stateIn(off));
    setReal(*speed, 4.0);
    // Passing a variable list copies those variables' current binding values into the latest
    // values.
    candidate.updateHybridState(1.0, stateIn(off), {speed}, bindings());
    const VexoValue::Value* first = candidate.getLatestValues().at(speed).get();
    EXPECT_NE(first, bindings().get(*speed)) << "a copy, not the binding itself";
    EXPECT_EQ(static_cast<const VexoValue::RealValue*>(first)->getMagnitude(), 4.0);

    setReal(*speed, 7.0);
    // The copy stored at 1.0 is replaced, so the read gives 7 rather than 4.
    candidate.updateHybridState(2.0, stateIn(off), {speed}, bindings());
    EXPECT_EQ(static_cast<const VexoValue::RealValue*>(candidate.getLatestValues().at(speed).get())->getMagnitude(),
              7.0);
    candidate.updateHybridState(3.0, stateIn(off), bindings());
    EXPECT_EQ(candidate.getLatestValues().size(), 1u) << "an update without variables keeps the values";
}

TEST_F(CandidateTest, TruncationKeepsTheNewestStateBeforeTheHorizon) {
    struct Case {
        double horizon;
        std::vector<double> kept;
    };
    // Traced for horizon 5: 6 and 7 lie after it and 2 is the newest before it, so 0 and 1 are
    // dropped; at horizon 100 everything lies before it, and only the newest, 7, stays.
    const std::vector<Case> cases = {
        {5.0, {2, 6, 7}},       {6.0 + 5e-9, {2, 6, 7}}, // 6 counts as at the horizon
        {0.0, {0, 1, 2, 6, 7}}, {1.0, {0, 1, 2, 6, 7}},  {2.0, {1, 2, 6, 7}}, {100.0, {7}},
    };
    for (const Case& test : cases) {
        Candidate candidate({}, 0.0, stateIn(off));
        for (double t : {1.0, 2.0, 6.0, 7.0}) {
            candidate.updateHybridState(t, stateIn(off), bindings());
        }
        candidate.truncate(test.horizon);
        EXPECT_EQ(candidate.getHistoryTimes(), test.kept) << "horizon " << test.horizon;
        // In every case the last propagated time stays 7, whatever was dropped.
        EXPECT_EQ(candidate.getLastPropagatedTime(), 7.0);
        EXPECT_TRUE(candidate.invariant());
    }
}

TEST_F(CandidateTest, TruncatingANotYetPropagatedCandidateOnlyCatchesUpItsTime) {
    Candidate candidate({}, Candidate::NOT_YET_PROPAGATED_TIME, stateIn(off));
    candidate.updateHybridState(1.0, stateIn(off), bindings());
    candidate.updateHybridState(2.0, stateIn(off), bindings());
    // Deleting the history drops the initial state and both updates, and the call returns
    // NOT_YET_PROPAGATED_TIME here.
    EXPECT_EQ(candidate.deleteHybridStateHistory(), Candidate::NOT_YET_PROPAGATED_TIME);
    EXPECT_TRUE(candidate.getHistoryTimes().empty());
    candidate.truncate(5.0);
    EXPECT_EQ(candidate.getLastPropagatedTime(), Candidate::NOT_YET_PROPAGATED_TIME) << "nothing to catch up to";

    Candidate fresh({}, Candidate::NOT_YET_PROPAGATED_TIME, stateIn(off));
    fresh.updateHybridState(1.0, stateIn(off), bindings());
    fresh.updateHybridState(2.0, stateIn(off), bindings());
    fresh.updateHybridState(0.5, stateIn(off), bindings());
    EXPECT_EQ(fresh.getLastPropagatedTime(), 2.0) << "the newest entry, not the last added";
}

TEST_F(CandidateTest, NthSystemLocationChangeCountsFromTheNewestEntries) {
    // Locations over time: 0.5 off, 1 off, 2 on, 3 on, 4 broken.
    Candidate candidate({}, 0.5, stateIn(off));
    // With a single entry there is no change to count, and 0 comes back even though that entry is
    // at 0.5.
    EXPECT_EQ(candidate.getNthSystemLocationChangeTime(0), 0.0) << "one entry";
    const std::vector<std::pair<double, const Location*>> steps = {{1, off}, {2, on}, {3, on}, {4, broken}};
    for (const auto& step : steps) {
        candidate.updateHybridState(step.first, stateIn(step.second), bindings());
    }

    struct Case {
        unsigned n;
        double expected;
    };
    // The change between the two newest entries is met by the first two visits.
    const std::vector<Case> cases = {{0, 4.0}, {1, 4.0}, {2, 2.0}, {3, 0.5}, {4, 0.5}, {5, 0.0}, {9, 0.0}};
    // An n of 2 finds the off-to-on change at 2; there is no change beyond it, so n of 3 and 4
    // give 0.5, the oldest entry's time, and n of 5 or more give 0, as with a single entry.
    for (const Case& test : cases) {
        EXPECT_EQ(candidate.getNthSystemLocationChangeTime(test.n), test.expected) << "n = " << test.n;
    }
}

TEST_F(CandidateTest, DiscardKeepsOnlyTheHypothesis) {
    Candidate candidate({{1.0, start}}, 0.0, stateIn(off));
    candidate.updateHybridState(1.0, stateIn(on), {speed}, bindings());
    // The count is set to 2 and incremented to 3; discard leaves it, along with the transitions
    // and probability, while it clears the history, latest values and time.
    candidate.resetNumberOfInconsistencies(2);
    candidate.incrementNumberOfInconsistencies();
    candidate.discard();
    EXPECT_TRUE(candidate.getHistoryTimes().empty());
    EXPECT_TRUE(candidate.getLatestValues().empty());
    EXPECT_EQ(candidate.getLastPropagatedTime(), Candidate::NOT_YET_PROPAGATED_TIME);
    EXPECT_EQ(candidate.size(), 1u);
    EXPECT_EQ(candidate.getProbability(), 0.5);
    EXPECT_EQ(candidate.getNumberOfInconsistencies(), 3u);
    EXPECT_TRUE(candidate.invariant());
}

TEST_F(CandidateTest, PrintFormsNameLocationsOrShowNotFound) {
    const Location* unnamed = factory->createLocation(*pump);
    const Transition* toUnnamed = factory->createTransition(*on, *unnamed, 1.0, {}, nullptr);

    std::ostringstream empty;
    Candidate({}, 0.0, stateIn(off)).print(empty);
    EXPECT_EQ(empty.str(), "{}");

    // Transitions given out of time order are printed sorted by time.
    Candidate candidate({{2.5, toUnnamed}, {1.0, start}}, 0.0, stateIn(off));
    std::ostringstream brief;
    candidate.print(brief);
    // A location with no registered name prints as NameService::NOT_FOUND_STRING.
    EXPECT_EQ(brief.str(), "{[ 1 Pump.off -> Pump.on][ 2.5 Pump.on -> " + NameService::NOT_FOUND_STRING + "]}");

    std::ostringstream full, expected;
    full << candidate;
    // The stream form adds size and probability: 0.5 is start's 0.5 times toUnnamed's 1.0.
    expected << "{ Size: 2 Probability: 0.5\n{  [1," << *start << " ] [2.5," << *toUnnamed << " ]}\n";
    EXPECT_EQ(full.str(), expected.str());
}

} // namespace

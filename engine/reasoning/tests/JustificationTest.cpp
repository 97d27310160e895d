/*
 * Tests the justification classes, which record (time, transition) assumptions. The fixture builds
 * one component with two locations and a transition each way between them. Each test fills
 * LocationJustification, ConstraintJustification or ValueJustification objects and checks four
 * things: how adding and merging treat repeated pairs, how transitions are looked up by time, what
 * equality compares, and how the three roles can be assigned and merged into one another.
 */
#include <gtest/gtest.h>

#include "model/Component.h"
#include "model/Location.h"
#include "model/Transition.h"
#include "reasoning/ConstraintJustification.h"
#include "reasoning/LocationJustification.h"
#include "reasoning/ValueJustification.h"

using namespace VexoJustification;
using VexoSystemModel::Component;
using VexoSystemModel::Location;
using VexoSystemModel::Transition;

namespace {

class JustificationTest : public ::testing::Test {
protected:
    Component component{0, nullptr};
    // Members are initialised in declaration order, so both locations exist before the two
    // transitions that refer to them.
    const Location& on = *component.createLocation();
    const Location& off = *component.createLocation();
    Transition t{on, off, 0.5, {}, nullptr};
    Transition u{off, on, 0.5, {}, nullptr};
};

// addTransition keeps every pair, even an exact repeat, while += only appends pairs it does not
// already hold. Here the merge skips other's (1, t), appends (2, u) and (1 + 1e-12, t) in other's
// order, and so takes the count from 2 to 4. The 1e-12 offset is enough to make a pair distinct
// when merging.
TEST_F(JustificationTest, AddingKeepsRepeatsButMergingSkipsHeldPairs) {
    LocationJustification j;
    j.addTransition(1.0, t);
    j.addTransition(1.0, t);
    EXPECT_EQ(j.getAssumptions().size(), 2u);

    LocationJustification other;
    other.addTransition(1.0, t);
    other.addTransition(2.0, u);
    other.addTransition(1.0 + 1e-12, t);
    j += other;
    ASSERT_EQ(j.getAssumptions().size(), 4u);
    EXPECT_EQ(j.getAssumptions()[2], Justification::Assumption(2.0, &u));
    EXPECT_EQ(j.getAssumptions()[3], Justification::Assumption(1.0 + 1e-12, &t));

    // Merging a justification into itself adds nothing, since every pair is already held.
    j += j;
    EXPECT_EQ(j.getAssumptions().size(), 4u);
    EXPECT_TRUE(j.invariant());
    j.addTransition(-1.0, u);
    EXPECT_FALSE(j.invariant()) << "assumptions are never before the start";
}

TEST_F(JustificationTest, TransitionsAtATimeAreFoundWithinTolerance) {
    struct Case {
        double stored;
        bool found;
    };
    // Lookup at 2.0 finds a stored time within 5e-9 on either side but not one 2e-8 off. So the
    // tolerance used by getTransitions is wider than the exact match used by merging.
    for (const Case& c : {Case{2.0, true}, Case{2.000000005, true}, Case{1.999999995, true}, Case{2.00000002, false},
                          Case{1.0, false}}) {
        LocationJustification j;
        j.addTransition(c.stored, t);
        j.addTransition(7.0, u);
        Justification::TransitionSet out{&u};
        j.getTransitions(out, 2.0);
        EXPECT_EQ(out.count(&t), c.found ? 1u : 0u) << c.stored;
        EXPECT_EQ(out.count(&u), 1u) << "the output set is not cleared";
    }
}

// a and b are equal though their pairs come in another order and b repeats one. c differs only by
// 1e-7 in one time, and the test checks both directions of the comparison.
TEST_F(JustificationTest, EqualityIgnoresOrderAndRepeatsButNotTimes) {
    LocationJustification a, b, c;
    a.addTransition(1.0, t);
    a.addTransition(2.0, u);
    b.addTransition(2.0, u);
    b.addTransition(1.0, t);
    b.addTransition(1.0, t);
    c.addTransition(1.0000001, t);
    c.addTransition(2.0, u);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == c);
    EXPECT_FALSE(c == a);
    EXPECT_FALSE(a == LocationJustification());
}

// A location justification can be assigned to a constraint justification, and that can be merged
// into a value justification. Merging the same content twice still leaves one assumption. clear on
// one object leaves a copy made by += untouched.
TEST_F(JustificationTest, KnowledgeFlowsBetweenRoles) {
    LocationJustification location;
    location.addTransition(1.0, t);
    ConstraintJustification constraint;
    constraint = location;
    ValueJustification value;
    value += constraint;
    value += constraint;
    ASSERT_EQ(value.getAssumptions().size(), 1u);

    LocationJustification later;
    later.addTransition(3.0, u);
    ConstraintJustification other;
    other = later;
    other += value;
    EXPECT_EQ(other.getAssumptions().size(), 2u);

    ValueJustification copy;
    copy += value;
    EXPECT_TRUE(copy == value);
    value.clear();
    EXPECT_TRUE(value.empty());
    EXPECT_FALSE(copy.empty());
}

} // namespace

/*
 * Tests how an entailed constraint narrows the interval values of its variables through
 * Constraint::propagate. It checks the fixpoint, which neighbouring constraints are added to the
 * touched set, orderings, boolean roots, justifications and the sides of an assignment. The
 * constrain helper files a persistent constraint and marks it entailed.
 */
#include "model/Component.h"
#include "model/Constraint.h"
#include "model/Location.h"
#include "model/Transition.h"
#include "model/Variable.h"
#include "testing/ModelFixture.h"
#include "values/BooleanValue.h"

using namespace VexoSystemModel;

namespace {

class ConstraintPropagationTest : public ModelFixture {
protected:
    // Only entailed constraints are woken, so tests that need a passive constraint create it
    // directly.
    const Constraint& constrain(Node* tree, bool assignment = false) {
        const Constraint& constraint = *factory->createConstraint(tree, false, nullptr, assignment);
        model->getBindings().setEntailed(constraint, true);
        return constraint;
    }
};

TEST_F(ConstraintPropagationTest, ProductRunsToAFixpointAndWakesActiveNeighbours) {
    const Variable& x = real("x");
    const Variable& y = real("y");
    const Variable& z = real("z");
    const Constraint& product = constrain(op(Code::EQUAL, v(z), op(Code::MULTIPLY, v(x), v(y))));
    const Constraint& bound = constrain(op(Code::LE, v(y), c(10)));
    // Mentions y but is never entailed, so narrowing y must not touch it.
    const Constraint& inactive = *factory->createConstraint(op(Code::GE, v(y), c(0)), false, nullptr, false);
    const Constraint& onX = constrain(op(Code::GE, v(x), c(0)));
    setReal(z, 6);
    setReal(x, 2);
    // Flags are cleared so only narrowing done by propagate counts as a change.
    for (const Variable* variable : {&x, &y, &z}) {
        bindings().get(*variable)->setChanged(false);
    }

    Constraint::ConstraintSet touched;
    // z = 6 and x = 2 give y = 6 / 2 = 3. y changed, so the entailed bound on y joins product in
    // touched, while onX stays out.
    EXPECT_TRUE(product.propagate(touched, false, bindings()));
    EXPECT_TRUE(static_cast<const VexoValue::RealValue*>(bindings().get(y))->isKnown());
    EXPECT_NEAR(intervalOf(y).lower, 3.0, 1e-12);
    EXPECT_EQ(touched, (Constraint::ConstraintSet{&product, &bound}));
    EXPECT_FALSE(touched.count(&inactive));
    EXPECT_FALSE(touched.count(&onX)) << "x was not narrowed";
    EXPECT_FALSE(bindings().get(y)->isChanged()) << "the changed flag is consumed";
}

TEST_F(ConstraintPropagationTest, DivisionByAnIntervalAroundZeroTeachesNothing) {
    const Variable& x = real("x");
    const Variable& y = real("y");
    const Variable& z = real("z");
    const Constraint& product = constrain(op(Code::EQUAL, v(z), op(Code::MULTIPLY, v(x), v(y))));
    setReal(z, 6);
    // With x = 0, y = z / x divides by an interval that holds zero, so y stays unknown.
    setReal(x, 0);
    Constraint::ConstraintSet touched;
    product.propagate(touched, false, bindings());
    EXPECT_FALSE(static_cast<const VexoValue::RealValue*>(bindings().get(y))->isKnown());
}

TEST_F(ConstraintPropagationTest, OutcomeOfOrderingConstraints) {
    struct Case {
        double xLow, xHigh, yLow, yHigh;
        bool holds;
        double xLowAfter, xHighAfter, yLowAfter, yHighAfter;
    };
    // Row one: x in [0, 10] <= y in [-5, 5] cuts x to [0, 5] and y to [0, 5]. Row two already
    // holds and nothing moves. Row three cannot hold, so propagate returns false and both ranges
    // stay.
    const Case cases[] = {
        {0, 10, -5, 5, true, 0, 5, 0, 5},
        {0, 1, 2, 3, true, 0, 1, 2, 3},
        {5, 6, 0, 1, false, 5, 6, 0, 1},
    };
    int row = 0;
    for (const Case& c : cases) {
        const Variable& x = interval("x" + std::to_string(row));
        const Variable& y = interval("y" + std::to_string(row++));
        const Constraint& order = constrain(op(Code::LE, v(x), v(y)));
        setInterval(x, c.xLow, c.xHigh);
        setInterval(y, c.yLow, c.yHigh);
        Constraint::ConstraintSet touched;
        EXPECT_EQ(order.propagate(touched, false, bindings()), c.holds) << c.xLow;
        EXPECT_EQ(intervalOf(x), VexoUtilities::Interval(c.xLowAfter, c.xHighAfter)) << c.xLow;
        EXPECT_EQ(intervalOf(y), VexoUtilities::Interval(c.yLowAfter, c.yHighAfter)) << c.xLow;
    }
}

// The constraint states its root: relations below it narrow only as their own truth allows.
TEST_F(ConstraintPropagationTest, TheStatedRootDrivesTheRelationsBelowIt) {
    const Variable& x = interval("x");
    const Variable& y = interval("y");
    // x in [0, 1] can never reach 5, so the disjunction forces y >= 5 and leaves x alone.
    const Constraint& either = constrain(op(Code::OR, op(Code::GE, v(x), c(5)), op(Code::GE, v(y), c(5))));
    setInterval(x, 0, 1);
    Constraint::ConstraintSet touched;
    EXPECT_TRUE(either.propagate(touched, false, bindings()));
    EXPECT_EQ(intervalOf(x), VexoUtilities::Interval(0, 1));
    EXPECT_EQ(intervalOf(y).lower, 5);
    EXPECT_TRUE(touched.count(&either)) << "y was narrowed";

    const Variable& p = named(*factory->createBooleanVariable(false), "p");
    // A bare boolean root is set true; once p is known false, propagation fails.
    const Constraint& plain = constrain(v(p));
    EXPECT_TRUE(plain.propagate(touched, false, bindings()));
    EXPECT_TRUE(static_cast<const VexoValue::BooleanValue*>(bindings().get(p))->getBooleanValue().isTrue());
    bindings().set(p, VexoValue::BooleanValue(false, true));
    EXPECT_FALSE(plain.propagate(touched, false, bindings()));
}

TEST_F(ConstraintPropagationTest, AFalseRootFailsThePropagation) {
    const Variable& x = real("x");
    const Variable& y = real("y");
    // Both sides are 4, so the inequality is false at the root.
    const Constraint& differ = constrain(op(Code::UNEQUAL, v(x), v(y)));
    setReal(x, 4);
    setReal(y, 4);
    Constraint::ConstraintSet touched;
    EXPECT_FALSE(differ.propagate(touched, false, bindings()));
}

TEST_F(ConstraintPropagationTest, JustificationsTravelThroughNarrowedValues) {
    const Component* pump = factory->createComponent(0, nullptr);
    const Location* on = factory->createLocation(*pump);
    const Variable& x = real("x");
    const Variable& y = real("y");
    // A constraint of location on, entailed and justified by the self transition with probability
    // 1.0.
    const Constraint& copy = *factory->createConstraint(op(Code::EQUAL, v(y), v(x)), false, on, false);
    const Constraint& bound = constrain(op(Code::LE, v(y), c(10)));
    model->getBindings().setEntailed(copy, true);
    VexoJustification::LocationJustification because;
    because.addTransition(1.0, *on->getSelfTransition());
    bindings().setJustification(copy, because);
    setReal(x, 3);

    Constraint::ConstraintSet touched;
    // Passing true makes propagation carry the constraint's justification: y gets the self
    // transition, and the bound reached through y records one transition.
    ASSERT_TRUE(copy.propagate(touched, true, bindings()));
    VexoJustification::Justification::TransitionSet reasons;
    bindings().get(y)->getJustification().getTransitions(reasons, 1.0);
    EXPECT_EQ(reasons, VexoJustification::Justification::TransitionSet{on->getSelfTransition()});
    reasons.clear();
    bindings().getJustification(bound).getTransitions(reasons, 1.0);
    EXPECT_EQ(reasons.size(), 1u);
    EXPECT_TRUE(touched.count(&bound));
}

TEST_F(ConstraintPropagationTest, AssignmentRecordsItsSides) {
    const Variable& x = real("x");
    const Variable& y = real("y");
    const Variable& z = real("z");
    // z = x + y filed as an assignment: z is the left side, x and y the right.
    const Constraint& assign = constrain(op(Code::EQUAL, v(z), op(Code::PLUS, v(x), v(y))), true);
    EXPECT_EQ(assign.getLeftVariables(), Constraint::VariableSet{&z});
    EXPECT_EQ(assign.getRightVariables(), (Constraint::VariableSet{&x, &y}));
    EXPECT_EQ(assign.getVariables().size(), 3u);
    // A tree that is not an equation cannot be an assignment and is rejected with
    // invalid_argument.
    EXPECT_THROW(factory->createConstraint(op(Code::PLUS, v(x), v(y)), false, nullptr, true), std::invalid_argument);
    EXPECT_EQ(x.getConstraints(), Constraint::ConstraintSet{&assign}) << "a refused tree leaves no trace";
}

} // namespace

/*
 * Tests the equation solver through the fixture's parser and bindings. One group checks that
 * solveFor isolates an unknown, and proves each answer numerically by evaluating the right side
 * under bound values. Another checks simplify by comparing printed trees with parsed expected
 * text. A third checks PriorityLT's ordering. A derived fixture declares inputs, states and
 * outputs and then tests how secondary constraints are built, ordered, reported on failure, listed
 * and removed.
 */
#include <cmath>
#include <sstream>
#include <stdexcept>

#include "filters/tests/SolverFixture.h"
#include "model/Constraint.h"
#include "values/TreeSearch.h"
#include "values/VariableOperandNode.h"

namespace {

using VexoEquationSolver::EquationSolver;

class EquationSolverTest : public SolverFixture {
protected:
    // Declares every variable name the tests in this file refer to.
    EquationSolverTest() { declare({"x", "y", "u", "w", "a", "b", "z"}); }

    // True when the equation reads "v = expression without v".
    bool isSolvedFor(const OperatorNode& e, const Variable& v) {
        // dynamic_cast gives null when the left side is not a variable operand, which makes the
        // check fail.
        const auto* left = dynamic_cast<const VexoExpressionTreeNodes::VariableOperandNode*>(e.getLeftChild());
        // Compares Variable addresses and then requires that v is absent from the right side.
        return e.getCode() == VexoExpressionTreeNodes_Impl::EQUAL && left != nullptr && &left->getVariable() == &v &&
               VexoExpressionTreeNodes::findVariableNode(*e.getRightChild(), v) == nullptr;
    }

    // The variable's secondary constraint holds at the expected value and not one off it.
    void expectDefines(const char* name, double expected) {
        // ASSERT_NE in a helper returns only from the helper, not from the calling test.
        const VexoSystemModel::Constraint* secondary = solver->getConstraint(variable(name));
        ASSERT_NE(secondary, nullptr);
        set(name, expected);
        EXPECT_TRUE(holds(*secondary->getExpression())) << printed(*secondary->getExpression());
        set(name, expected + 1);
        // Checking one off the expected value rejects a constraint that would hold for any value.
        EXPECT_FALSE(holds(*secondary->getExpression())) << printed(*secondary->getExpression());
    }
};

struct SolvingCase {
    const char* equation;
    const char* unknown;
    double y; // binding of y; u is bound to 1
    double expected;
};

// Each answer worked out by hand from the equation, with u = 1.
TEST_F(EquationSolverTest, IsolatesTheSoughtVariable) {
    // Trace of one case: with u = 1, 4 = 2 * (x + u) distributes to 2x + 2 = 4, which gives x = 1.
    const SolvingCase cases[] = {
        {"(x + 1) / x = 3", "x", 0, 0.5},  // 1 + x - 3x = 0
        {"y / x = 3", "x", 6, 2},          // x = y / 3
        {"2 * y + u = 4", "y", 0, 1.5},    // y = (4 - u) / 2
        {"3 * x + 4 * x = 14", "x", 0, 2}, // 7x = 14
        {"x + x = y", "x", 6, 3},          // 2x = y
        {"y = 5 - x", "x", 2, 3},          // unknown on the right
        {"x - 2 * x = y", "x", 4, -4},     // -x = y
        {"-x = y", "x", 3, -3},            // unary minus
        {"4 = 2 * (x + u)", "x", 0, 1},    // distributed, then isolated
        {"x * y = y + 2", "x", 2, 2},      // x = (y + 2) / y
        {"(x - 1) / 2 = y", "x", 1, 3},    // x = 2y + 1
        {"1 / x = y", "x", 4, 0.25},       // unknown in a divisor
        {"y - x = u", "x", 5, 4},          // x = y - u
        {"x / 4 + x / 4 = y", "x", 3, 6},  // coefficients combined
    };
    set("u", 1);
    // y is reset on each pass while u stays at 1; an ASSERT failure ends the whole test at that
    // case.
    for (const SolvingCase& c : cases) {
        SCOPED_TRACE(c.equation);
        set("y", c.y);
        std::unique_ptr<OperatorNode> e = parseEquation(c.equation);
        ASSERT_TRUE(EquationSolver::solveFor(*e, variable(c.unknown), model->getBindings())) << printed(*e);
        ASSERT_TRUE(isSolvedFor(*e, variable(c.unknown))) << printed(*e);
        // The tolerance of 1e-12 allows for rounding in results such as 1.5 or 0.25.
        EXPECT_NEAR(evaluate(*e->getRightChild()), c.expected, 1e-12) << printed(*e);
    }
}

TEST_F(EquationSolverTest, DividingByTheUnknownComesFirstForAQuotientOverIt) {
    std::unique_ptr<OperatorNode> e = parseEquation("(x + 1) / x = 3");
    ASSERT_TRUE(EquationSolver::solveFor(*e, variable("x"), model->getBindings()));
    // Nothing but a constant is left: the unknown was brought out of the divisor, not bound elsewhere.
    EXPECT_TRUE(e->getRightChild()->isOperand());
    EXPECT_FALSE(e->getRightChild()->isVariable());
}

TEST_F(EquationSolverTest, SolvingLeavesOtherwiseUnsolvableEquationsUnsolved) {
    // These cover a power, a product of the unknown with itself, a function call and an
    // inequality, and solveFor must report false for each.
    for (const char* text : {"x ^ 2 = 4", "x * x = y", "sin(x) + x = 1", "x >= y"}) {
        SCOPED_TRACE(text);
        std::unique_ptr<OperatorNode> e = parseEquation(text);
        EXPECT_FALSE(EquationSolver::solveFor(*e, variable("x"), model->getBindings())) << printed(*e);
    }
}

TEST_F(EquationSolverTest, SimplifyingRewritesEachShape) {
    // Each expected text is parsed and printed too, so only the tree shape matters. Trace: x = 2 -
    // (3 + y) has two different additive codes, so the outer code becomes MINUS and 2 - 3 folds to
    // -1, giving -1 - y. Likewise 6 / (3 / y) has two equal divides, so the outer code becomes
    // MULTIPLY and 6 / 3 folds to 2.
    const struct {
        const char* before;
        const char* after;
    } cases[] = {
        {"x = +y", "x = y"},
        {"x = 2 * 3 + y", "x = 6 + y"},
        {"x = y - 2", "x = -2 + y"},
        {"x = y / 4", "x = 0.25 * y"},
        {"x = 1 * y", "x = y"},
        {"x = 0 + y", "x = y"},
        {"x = 0 * y", "x = 0"},
        {"x = 2 * (3 * y)", "x = 6 * y"},
        {"x = 2 - (3 + y)", "x = -1 - y"},
        {"x = 6 / (3 / y)", "x = 2 * y"},
        {"x = 2 * (y + u)", "x = 2 * y + 2 * u"},
        {"x = 3 * y + 4 * y", "x = 7 * y"},
        {"x = 3 * y - 4 * y", "x = -1 * y"},
        {"(y / u) * u = x", "y = x"},
        {"(y - u) + u = x", "y = x"},
        {"x = (y / u) * u", "x = y / u * u"},
        {"x = ((y + 1) / u) * u", "x = 1 + y"},
        {"x = (y + 2) + 3", "x = 5 + y"},
        {"x = y + (u * w) / w", "x = y + u * w / w"},
        {"x = y + ((u + 1) * w) / w", "x = y + (1 + u)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        std::unique_ptr<ExpressionNode> tree = parse(c.before);
        // The tree is rewritten in place.
        EquationSolver::simplify(*tree, model->getBindings());
        EXPECT_EQ(printed(*tree), printed(*parse(c.after)));
    }
}

TEST_F(EquationSolverTest, FewestVariablesComeFirst) {
    const std::unique_ptr<ExpressionNode> two = parse("x = y");
    const std::unique_ptr<ExpressionNode> three = parse("x = y + u * y - w");
    const EquationSolver::PriorityLT lt;
    // "x = y + u * y - w" has four distinct variables against two, and lt(three, two) holds, so a
    // max-heap such as std::priority_queue would yield the two-variable equation first.
    EXPECT_TRUE(lt(three.get(), two.get()));
    EXPECT_FALSE(lt(two.get(), three.get()));
    // No equation is less than itself.
    EXPECT_FALSE(lt(two.get(), two.get()));
}

class SecondaryConstraintTest : public EquationSolverTest {
protected:
    // u becomes an input and s a state; sD, used below, is written as a constraint on s's
    // derivative.
    SecondaryConstraintTest() {
        declare({"s"}, true);
        input("u");
        state("s");
    }
};

TEST_F(SecondaryConstraintTest, UnknownsAreSubstitutedAway) {
    output("y");
    constrain("y = a + b");
    constrain("a = 2 * u");
    constrain("b = a + s");
    solve();
    set("u", 3);
    set("s", 4);
    // With u = 3 and s = 4: a = 6, b = 6 + 4 = 10, and y = 6 + 10 = 16.
    expectDefines("y", 16.0); // 2u + (2u + s)
}

TEST_F(SecondaryConstraintTest, ConjunctionsAreSplitIntoTheirEquations) {
    output("y");
    constrain("(a = u + 1) & ((b = 2 * a) & (y = b - s))");
    solve();
    set("u", 2);
    set("s", 1);
    // With u = 2 and s = 1: a = 3, b = 6, and y = 6 - 1 = 5.
    expectDefines("y", 5.0); // 2(u + 1) - s
}

TEST_F(SecondaryConstraintTest, AnUnknownThatCancelsOutIsReplacedByZero) {
    output("y");
    constrain("y = x + u");
    constrain("x - x = u"); // fewer variables: taken first, and x cancels out of it
    solve();
    set("u", 5);
    // With x replaced by 0, y = x + u reduces to y = u = 5.
    expectDefines("y", 5.0);
}

TEST_F(SecondaryConstraintTest, EquationsWithoutTheSoughtVariableAreDropped) {
    output("y");
    output("z");
    constrain("u = 3"); // only known variables, not y: passed over
    constrain("y = 2 * u");
    solve();
    set("u", 1.5);
    expectDefines("y", 3.0);
    // z has no constraint at all, so the solver gives null for it.
    EXPECT_EQ(solver->getConstraint(variable("z")), nullptr);
}

TEST_F(SecondaryConstraintTest, TheSecondaryConstraintNeedNotBeSolvedForItsVariable) {
    output("y");
    constrain("2 * y + u = 4");
    solve();
    const VexoSystemModel::Constraint* secondary = solver->getConstraint(variable("y"));
    ASSERT_NE(secondary, nullptr);
    // The equation is stored as written, without its unknown isolated.
    EXPECT_EQ(printed(*secondary->getExpression()), printed(*parse("2 * y + u = 4")));
    EXPECT_EQ(secondary->getLocation(), nullptr);
    EXPECT_FALSE(secondary->isAssignment());
}

TEST_F(SecondaryConstraintTest, AnInequalityNeverDefinesAVariable) {
    output("y");
    constrain("y >= 0");
    constrain("y = u + 1");
    solve();
    set("u", 1);
    // The inequality is passed over, so y comes from y = u + 1 = 2.
    expectDefines("y", 2.0);
}

TEST_F(SecondaryConstraintTest, DerivativesComeFirstThenOutputsThenAutonomousVariables) {
    autonomous("a");
    output("y");
    constrain("a = u");
    constrain("y = 2 * u");
    constrain("sD = -s");
    solve();
    std::vector<const VexoSystemModel::Constraint*> secondaries;
    solver->getSecondaryConstraints(secondaries);
    // The order of this list does not follow the order in which the constraints were added.
    ASSERT_EQ(secondaries.size(), 3u);
    EXPECT_EQ(secondaries[0], solver->getConstraint(variable("sD")));
    EXPECT_EQ(secondaries[1], solver->getConstraint(variable("y")));
    EXPECT_EQ(secondaries[2], solver->getConstraint(variable("a")));
}

TEST_F(SecondaryConstraintTest, AnUnknownThatCannotBeIsolatedIsReportedAndEarlierResultsKept) {
    output("y");
    constrain("sD = 3");
    constrain("x ^ 2 = u");
    constrain("y = x + u + s");
    const std::string expected = "Unable to solve Constraint: " + printed(*parse("x ^ 2 = u")) + " for Variable: x";
    // Built directly, so that the error from createSecondaryConstraints reaches this try block.
    solver = std::make_unique<EquationSolver>(active, partition);
    try {
        solver->createSecondaryConstraints(model->getBindings());
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(e.what(), expected);
    }
    // The constraint for sD, made before the failure, survives; the one for y, which needed x,
    // does not.
    EXPECT_NE(solver->getConstraint(variable("sD")), nullptr);
    EXPECT_EQ(solver->getConstraint(variable("y")), nullptr);
}

TEST_F(SecondaryConstraintTest, TheModelsConstraintsAreLeftAsTheyWere) {
    output("y");
    constrain("y - a = u");
    constrain("a / s = 2");
    // The printed forms before and after solving must match.
    const std::string before = printed(*active[0]->getExpression()) + printed(*active[1]->getExpression());
    solve();
    EXPECT_EQ(printed(*active[0]->getExpression()) + printed(*active[1]->getExpression()), before);
}

TEST_F(SecondaryConstraintTest, DestroyingTheSolverTakesItsConstraintsOutOfTheVariables) {
    output("y");
    constrain("y = 2 * u");
    const auto before = variable("u").getConstraints();
    solve();
    const VexoSystemModel::Constraint* secondary = solver->getConstraint(variable("y"));
    // After solving, u's constraint set holds the new secondary constraint once.
    EXPECT_EQ(variable("u").getConstraints().count(secondary), 1u);
    solver.reset();
    // Resetting the solver restores u's constraint set exactly.
    EXPECT_EQ(variable("u").getConstraints(), before);
}

TEST_F(SecondaryConstraintTest, TheListingShowsEveryListAndNullForMissingConstraints) {
    output("y");
    autonomous("z");
    constrain("y = 2 * u");
    solve();
    std::ostringstream listing;
    listing << *solver;
    std::ostringstream expected;
    // Each constraint heading ends with a space before its newline, and an empty constraint list
    // prints NULL.
    expected << "Input Variable list...\n"
             << variable("u") << "\nState Variable list...\n"
             << variable("s") << "\nOutput Variable list...\n"
             << variable("y") << "\nAutonomous Variable list...\n"
             << variable("z") << "\nDerivative Constraints list... \nNULL\nOutput Constraints list... \n"
             << printed(*solver->getConstraint(variable("y"))->getExpression())
             << "\n\nAutonomous Constraints list... \nNULL\n";
    EXPECT_EQ(listing.str(), expected.str());
}

} // namespace

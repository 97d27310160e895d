/*
 * Tests the linear-form machinery behind the state-space filters. getCoefficients splits an
 * expression into a multiple of a sought variable, a multiple of all other variables, and a
 * constant. CreateMatrixRow turns a solved equation into one row of the state, input and offset
 * matrices. The last test checks constant folding with intervals. Each row test rebuilds the
 * solver from a single active constraint.
 */
#include <cmath>
#include <stdexcept>

#include "filters/Coefficients.h"
#include "filters/CreateMatrixRow.h"
#include "filters/TreeShape.h"
#include "filters/tests/SolverFixture.h"
#include "values/ConstantOperandNode.h"
#include "values/Interval.h"
#include "values/IntervalValue.h"

namespace {

using VexoEquationSolver_Impl::Coefficients;
using VexoEquationSolver_Impl::getCoefficients;

// u and v become input columns 0 and 1, and s and t become state columns 0 and 1. The states also
// get the derivatives sD and tD.
class StateSpaceRowTest : public SolverFixture {
protected:
    StateSpaceRowTest() {
        declare({"u", "v", "y", "z"});
        declare({"s", "t"}, true);
        input("u");
        input("v");
        state("s");
        state("t");
        output("y");
        output("z");
    }
};

// b sums the coefficients of every variable other than y, so "u + v" gives b = 2. Worked: "(y + u)
// / 2" gives 0.5, 0.5, 0, and "+y - y * 2" gives y(1 - 2) = -1.
TEST_F(StateSpaceRowTest, LinearFormsMatchHandWorkedCoefficients) {
    const struct {
        const char* expression;
        double a, b, c;
    } cases[] = {
        {"3 * y - 2 * u + 4", 3, -2, 4}, {"-(y + 1)", -1, 0, -1}, {"(y + u) / 2", 0.5, 0.5, 0},
        {"+y - y * 2", -1, 0, 0},        {"2", 0, 0, 2},          {"u + v", 0, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        const Coefficients form = getCoefficients(variable("y"), *parse(c.expression));
        ASSERT_FALSE(form.null());
        EXPECT_DOUBLE_EQ(form.a(), c.a);
        EXPECT_DOUBLE_EQ(form.b(), c.b);
        EXPECT_DOUBLE_EQ(form.c(), c.c);
    }
}

// Products or quotients of variables, functions, powers, and a variable multiplied by a constant
// zero (in either order) all give the null form.
TEST_F(StateSpaceRowTest, NonLinearExpressionsHaveNoLinearForm) {
    for (const char* expression : {"y * u", "y / u", "2 / y", "sin(y)", "y ^ 2", "u * 0", "0 * u + y"}) {
        SCOPED_TRACE(expression);
        EXPECT_TRUE(getCoefficients(variable("y"), *parse(expression)).null());
    }
}

// The default value is null, but two NULL_COEFFICIENT entries with a zero constant are not.
// Negation and addition carry null through. Only (1, 0, 0) counts as the sought variable, and (0,
// 0, 0) does not count as a constant.
TEST_F(StateSpaceRowTest, NullIsOnlyTheAllLargestValue) {
    EXPECT_TRUE(Coefficients().null());
    EXPECT_FALSE(Coefficients(Coefficients::NULL_COEFFICIENT, Coefficients::NULL_COEFFICIENT, 0).null());
    EXPECT_TRUE((-Coefficients()).null());
    EXPECT_TRUE((Coefficients(1, 0, 0) + Coefficients()).null());
    EXPECT_TRUE(Coefficients(1, 0, 0).isSoughtVariable());
    EXPECT_TRUE(Coefficients(0, 1, 0).isUnsoughtVariable());
    EXPECT_FALSE(Coefficients(0, 0, 0).isConstant());
}

struct RowCase {
    const char* equation;
    const char* rowVariable;
    double s, t, u, v, offset; // hand-solved: row = s*S + t*T + u*U + v*V + offset
};

// Worked examples: "2 * y + u = 4" gives y = (4 - u) / 2 = -0.5 u + 2. "4 - z = (s + u) / 2" gives
// z = 4 - 0.5 s - 0.5 u. None of these rows reads an unknown variable.
TEST_F(StateSpaceRowTest, RowsHoldTheEquationSolvedForTheRowVariable) {
    const RowCase cases[] = {
        {"y = 2 * u + 3", "y", 0, 0, 2, 0, 3},
        {"2 * y = u", "y", 0, 0, 0.5, 0, 0},
        {"2 * y + u = 4", "y", 0, 0, -0.5, 0, 2},
        {"sD = 2 * s - t + 3 * v + 1", "sD", 2, -1, 0, 3, 1},
        {"4 - z = (s + u) / 2", "z", -0.5, 0, -0.5, 0, 4},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.equation);
        active.clear();
        constrain(c.equation);
        solve();
        // Each matrix has one row, with columns in the partition's input or state order.
        VexoMatrix::Matrix stateMatrix(1, 2);
        VexoMatrix::Matrix inputMatrix(1, 2);
        VexoMatrix::ColumnVector offsets(1);
        std::set<const Variable*> unknowns;
        VexoEquationSolver::CreateMatrixRow row(*solver, partition.inputs, partition.states, stateMatrix, inputMatrix,
                                                offsets, unknowns);
        row(&variable(c.rowVariable));
        EXPECT_DOUBLE_EQ(stateMatrix(0, 0), c.s);
        EXPECT_DOUBLE_EQ(stateMatrix(0, 1), c.t);
        EXPECT_DOUBLE_EQ(inputMatrix(0, 0), c.u);
        EXPECT_DOUBLE_EQ(inputMatrix(0, 1), c.v);
        EXPECT_DOUBLE_EQ(offsets(0, 0), c.offset);
        EXPECT_TRUE(unknowns.empty());
    }
}

// The matrices start filled with 7, so the check shows that every cell of each visited row is
// written. Rows follow call order. Input v maps to itself through input column 1. State t maps
// through state column 1. z has no equation, so its row is zero and z is recorded as unknown. y =
// u puts 1 in input column 0.
TEST_F(StateSpaceRowTest, InputsStatesAndUnknownsFillTheirOwnRows) {
    constrain("y = u");
    solve();
    VexoMatrix::Matrix stateMatrix(4, 2);
    VexoMatrix::Matrix inputMatrix(4, 2);
    stateMatrix.setAll(7);
    inputMatrix.setAll(7);
    VexoMatrix::ColumnVector offsets(4);
    offsets.setAll(7);
    std::set<const Variable*> unknowns;
    VexoEquationSolver::CreateMatrixRow row(*solver, partition.inputs, partition.states, stateMatrix, inputMatrix,
                                            offsets, unknowns);
    for (const char* name : {"v", "t", "z", "y"}) {
        row(&variable(name));
    }
    const double expectedStates[4][2] = {{0, 0}, {0, 1}, {0, 0}, {0, 0}};
    const double expectedInputs[4][2] = {{0, 1}, {0, 0}, {0, 0}, {1, 0}};
    for (unsigned i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(offsets(i, 0), 0.0);
        for (unsigned j = 0; j < 2; ++j) {
            EXPECT_EQ(stateMatrix(i, j), expectedStates[i][j]);
            EXPECT_EQ(inputMatrix(i, j), expectedInputs[i][j]);
        }
    }
    EXPECT_EQ(unknowns, std::set<const Variable*>{&variable("z")});
    // getRow is the next row to fill, one past the four rows written.
    EXPECT_EQ(row.getRow(), 4u);
}

// The solver does find an equation for y each time, but a product or quotient of variables, y on
// both sides, or a function call leaves no linear form. The row functor then throws runtime_error.
TEST_F(StateSpaceRowTest, NonLinearOrUndeterminedEquationsCannotMakeARow) {
    for (const char* equation : {"y = u * s", "y = u / v", "y = y + u", "y = sin(u)"}) {
        SCOPED_TRACE(equation);
        active.clear();
        constrain(equation);
        solve();
        ASSERT_NE(solver->getConstraint(variable("y")), nullptr);
        VexoMatrix::Matrix stateMatrix(1, 2);
        VexoMatrix::Matrix inputMatrix(1, 2);
        VexoMatrix::ColumnVector offsets(1);
        std::set<const Variable*> unknowns;
        VexoEquationSolver::CreateMatrixRow row(*solver, partition.inputs, partition.states, stateMatrix, inputMatrix,
                                                offsets, unknowns);
        try {
            row(&variable("y"));
            FAIL() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Cannot create state space equation system");
        }
    }
}

// Interval arithmetic on constant nodes: [1,2] + [3,4] = [4,6], 2 * [3,4] = [6,8], and [3,4] -
// [1,2] = [1,3]. Negating [1,2] gives [-2,-1], and the reciprocal of [2,4] is [0.25,0.5].
TEST(ConstantFolding, IntervalsFoldByIntervalArithmetic) {
    using VexoExpressionTreeNodes::ConstantOperandNode;
    using VexoUtilities::Interval;
    const ConstantOperandNode two(2.0);
    const ConstantOperandNode low(Interval(1, 2));
    const ConstantOperandNode high(Interval(3, 4));
    const struct {
        std::unique_ptr<VexoExpressionTreeNodes::ExpressionNode> folded;
        Interval expected;
    } cases[] = {
        {VexoEquationSolver_Impl::computeNewConstant(VexoExpressionTreeNodes_Impl::PLUS, low, high), {4, 6}},
        {VexoEquationSolver_Impl::computeNewConstant(VexoExpressionTreeNodes_Impl::MULTIPLY, two, high), {6, 8}},
        {VexoEquationSolver_Impl::computeNewConstant(VexoExpressionTreeNodes_Impl::MINUS, high, low), {1, 3}},
        {VexoEquationSolver_Impl::computeNewConstant(VexoExpressionTreeNodes_Impl::UNARY_MINUS, low), {-2, -1}},
        {VexoEquationSolver_Impl::reciprocalConstant(ConstantOperandNode(Interval(2, 4))), {0.25, 0.5}},
    };
    for (const auto& c : cases) {
        // The static_cast assumes folding yields a constant node. The dynamic_cast then checks
        // that its value is an interval.
        const auto* value = dynamic_cast<const VexoValue::IntervalValue*>(
            static_cast<const ConstantOperandNode&>(*c.folded).getValue());
        ASSERT_NE(value, nullptr);
        EXPECT_DOUBLE_EQ(value->getInterval().lower, c.expected.lower);
        EXPECT_DOUBLE_EQ(value->getInterval().upper, c.expected.upper);
    }
}

} // namespace

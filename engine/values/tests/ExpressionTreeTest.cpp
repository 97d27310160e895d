/*
 * Tests expression trees over real, interval, Boolean and enumeration variables: verdicts,
 * evaluation, single passes and fixpoint propagation, iteration order, printing, cloning, search
 * and the operator table. The fixture keeps ownership of each tree passed to tree() and maps the
 * tree into its bindings at once; TearDown unmaps them all before destroying the name service.
 * pass acts as a constraint's owner would: it intersects a Boolean root with true, propagates,
 * then clears the changed flag of every fixture variable. propagateToFixpoint repeats pass until a
 * contradiction, a pass with no change, or fifty rounds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "model/Bindings.h"
#include "model/NameService.h"
#include "model/Variable.h"
#include "values/BooleanValue.h"
#include "values/CommandOperandNode.h"
#include "values/ConstExpressionNodeIterator.h"
#include "values/ConstantOperandNode.h"
#include "values/EnumerationValue.h"
#include "values/ExpressionNodeIterator.h"
#include "values/IntervalValue.h"
#include "values/OperatorNode.h"
#include "values/RealValue.h"
#include "values/TreeSearch.h"
#include "values/VariableOperandNode.h"

using namespace VexoExpressionTreeNodes;
using namespace VexoExpressionTreeNodes_Impl;
using VexoSystemModel::Bindings;
using VexoSystemModel::NameService;
using VexoSystemModel::Variable;
using VexoUtilities::Interval;
using namespace VexoValue;

namespace {

// Builds an operator node that is not assignment-only; unary operators leave right null.
ExpressionNode* op(OperatorCode code, ExpressionNode* left, ExpressionNode* right = nullptr) {
    return new OperatorNode(code, left, right, false);
}

// Variables of every kind, bindings for them, and trees mapped into those bindings.
class TreeFixture : public ::testing::Test {
protected:
    TreeFixture()
        : x(REAL, nullptr, nullptr, false), y(REAL, nullptr, nullptr, false), z(REAL, nullptr, nullptr, false),
          i(INTERVAL, nullptr, nullptr, false), j(INTERVAL, nullptr, nullptr, false),
          k(INTERVAL, nullptr, nullptr, false), p(BOOLEAN, nullptr, nullptr, false),
          q(BOOLEAN, nullptr, nullptr, false) {
        // Every variable is bound before any tree is mapped.
        for (const Variable* variable : {&x, &y, &z, &i, &j, &k, &p, &q}) {
            bindings.add(*variable);
        }
    }
    void TearDown() override {
        for (const auto& tree : trees) {
            // Trees are unmapped here, while both their nodes and the bindings still exist.
            bindings.unmapExpressionNodes(*tree);
        }
        NameService::destroy();
    }

    const ExpressionNode& tree(ExpressionNode* root) {
        trees.emplace_back(root);
        bindings.mapExpressionNodes(*root);
        return *root;
    }
    ExpressionNode* var(const Variable& variable) { return new VariableOperandNode(variable); }
    void setReal(const Variable& variable, double magnitude) {
        bindings.set(variable, RealValue(magnitude, nullptr, true));
    }
    void setInterval(const Variable& variable, Interval interval) {
        bindings.set(variable, IntervalValue(interval, nullptr, true));
    }
    const RealValue& real(const Variable& variable) { return static_cast<const RealValue&>(*bindings.get(variable)); }
    Interval interval(const Variable& variable) {
        return static_cast<const NumericValue&>(*bindings.get(variable)).getInterval();
    }
    VexoUtilities::Bool3 truth(const ExpressionNode& node) {
        return static_cast<const BooleanValue&>(*bindings.get(static_cast<const OperatorNode&>(node)))
            .getBooleanValue();
    }
    // One pass as the constraint owner runs it: the tree is stated true, and variables' changed
    // flags are the owner's to clear.
    PropagationResult pass(const ExpressionNode& root) {
        // dynamic_cast is used because a tested root need not be Boolean; a non-Boolean root is
        // propagated without being stated.
        const auto* statement = dynamic_cast<const BooleanValue*>(bindings.get(root));
        if (statement != nullptr && !statement->intersectValue(VexoUtilities::B3_TRUE)) {
            return {false, false};
        }
        const PropagationResult result = root.propagate(bindings);
        // Clearing the flags lets the next pass's second result reflect only what that pass
        // changed.
        for (const Variable* variable : {&x, &y, &z, &i, &j, &k, &p, &q}) {
            bindings.get(*variable)->setChanged(false);
        }
        return result;
    }
    PropagationResult propagateToFixpoint(const ExpressionNode& root) {
        PropagationResult result{true, true};
        // The loop ends at the first contradiction (first false), at the first pass that changed
        // nothing (second false), or after fifty rounds.
        for (int round = 0; round < 50 && result.first && result.second; ++round) {
            result = pass(root);
        }
        return result;
    }

    Variable x, y, z, i, j, k, p, q;
    Bindings bindings;
    std::vector<std::unique_ptr<ExpressionNode>> trees;
};

TEST_F(TreeFixture, VerdictsFollowEvaluation) {
    // With only x known, x + y = 5 is neither entailed nor violated; it holds once y is 3 and
    // fails once y is 4.
    const ExpressionNode& sum = tree(op(EQUAL, op(PLUS, var(x), var(y)), new ConstantOperandNode(5.0)));
    setReal(x, 2);
    EXPECT_FALSE(sum.entailed(bindings));
    EXPECT_FALSE(sum.violated(bindings));
    setReal(y, 3);
    EXPECT_TRUE(sum.entailed(bindings));
    setReal(y, 4);
    EXPECT_TRUE(sum.violated(bindings));

    const ExpressionNode& above2 = tree(op(GE, var(i), new ConstantOperandNode(2.0)));
    const ExpressionNode& aboveHalf = tree(op(GE, var(i), new ConstantOperandNode(0.5)));
    setInterval(i, {0, 1});
    // i = [0,1] lies wholly below 2, so i >= 2 is violated; against 0.5 it straddles and stays
    // open.
    EXPECT_TRUE(above2.violated(bindings));
    EXPECT_FALSE(aboveHalf.entailed(bindings));
    EXPECT_FALSE(aboveHalf.violated(bindings));

    const ExpressionNode& arithmetic = tree(op(MULTIPLY, var(x), var(y)));
    // x = 2 and y = 4 give 8; a non-Boolean tree is neither entailed nor violated.
    EXPECT_EQ(8, static_cast<const RealValue*>(arithmetic.evaluate(bindings))->getMagnitude());
    EXPECT_FALSE(arithmetic.entailed(bindings));
    EXPECT_FALSE(arithmetic.violated(bindings));
}

TEST_F(TreeFixture, ProductPropagatesThroughEqualityInTwoPasses) {
    const ExpressionNode& product = tree(op(EQUAL, var(z), op(MULTIPLY, var(x), var(y))));
    setReal(z, 6);
    setReal(x, 2);
    const OperatorNode& times =
        static_cast<const OperatorNode&>(*static_cast<const OperatorNode&>(product).getRightChild());
    // First pass: the product node learns 6, but y is not narrowed yet. The second pass gives y =
    // 3, and the third changes nothing.
    EXPECT_EQ(PropagationResult(true, true), pass(product));
    EXPECT_EQ(6, static_cast<const RealValue&>(*bindings.get(times)).getMagnitude());
    EXPECT_FALSE(real(y).isKnown());
    EXPECT_EQ(PropagationResult(true, true), pass(product));
    EXPECT_EQ(3, real(y).getMagnitude());
    EXPECT_EQ(PropagationResult(true, false), pass(product));

    // With y reset and x = 0, the test expects y to stay unknown and no contradiction to be
    // reported.
    bindings.initialize(y);
    setReal(x, 0);
    EXPECT_TRUE(propagateToFixpoint(product).first);
    EXPECT_FALSE(real(y).isKnown());
}

TEST_F(TreeFixture, OrderNarrowsBothSidesOnlyWhenStated) {
    const ExpressionNode& order = tree(op(LE, var(i), var(j)));
    setInterval(i, {0, 10});
    setInterval(j, {-5, 5});
    // Propagating without stating the root leaves the relation's truth unknown, so neither operand
    // is narrowed.
    EXPECT_TRUE(order.propagate(bindings).first);
    EXPECT_EQ(Interval(0, 10), interval(i)) << "an unknown relation teaches its operands nothing";
    EXPECT_TRUE(truth(order).isUnknown());
    // Once stated true, i <= j cuts both to the span [0,5].
    EXPECT_EQ(PropagationResult(true, true), pass(order));
    EXPECT_EQ(Interval(0, 5), interval(i));
    EXPECT_EQ(Interval(0, 5), interval(j));

    const ExpressionNode& strict = tree(op(LT, var(k), new ConstantOperandNode(Interval(-1, 0))));
    setInterval(k, {3, 4});
    // k = [3,4] against [-1,0] makes k < [-1,0] certainly false, so the node settles false and
    // stating it true fails.
    EXPECT_TRUE(strict.propagate(bindings).first);
    EXPECT_TRUE(truth(strict).isFalse());
    EXPECT_FALSE(pass(strict).first);
}

TEST_F(TreeFixture, ImplicationPropagatesOnlyUnderAnEntailedPremise) {
    const ExpressionNode& implication =
        tree(op(IFTHEN, op(EQUAL, var(p), new ConstantOperandNode(true)), op(EQUAL, var(i), var(j))));
    setInterval(i, {0, 2});
    setInterval(j, {1, 5});
    // With p unknown, the premise p = true is not settled, nothing is imposed and the pass changes
    // nothing.
    EXPECT_EQ(PropagationResult(true, false), pass(implication));
    EXPECT_EQ(Interval(0, 2), interval(i));
    bindings.set(p, BooleanValue(true, true));
    // With p true, the conclusion i = j is imposed: [0,2] and [1,5] meet in [1,2].
    EXPECT_EQ(PropagationResult(true, true), pass(implication));
    EXPECT_EQ(Interval(1, 2), interval(i));
    EXPECT_EQ(Interval(1, 2), interval(j));
}

TEST_F(TreeFixture, AssignmentNarrowsOnlyTheLeftSide) {
    // The final true marks the equality assignment-only: i is narrowed to j + 1 = [1,3] while j
    // keeps [0,2].
    ExpressionNode* root = new OperatorNode(EQUAL, var(i), op(PLUS, var(j), new ConstantOperandNode(1.0)), true);
    const ExpressionNode& assignment = tree(root);
    setInterval(i, {0, 100});
    setInterval(j, {0, 2});
    EXPECT_TRUE(propagateToFixpoint(assignment).first);
    EXPECT_EQ(Interval(1, 3), interval(i));
    EXPECT_EQ(Interval(0, 2), interval(j));
    setInterval(i, {50, 60});
    // An i of [50,60] cannot meet [1,3], so the assignment fails and i is not widened.
    EXPECT_FALSE(assignment.propagate(bindings).first);
}

TEST_F(TreeFixture, LogicalOperatorsNarrowTheirOperandsFromAKnownResult) {
    const ExpressionNode& either = tree(op(OR, var(p), var(q)));
    // The OR node is set true by hand; with p false, q is then forced true.
    static_cast<const BooleanValue*>(bindings.get(static_cast<const OperatorNode&>(either)))
        ->intersectValue(VexoUtilities::B3_TRUE);
    bindings.set(p, BooleanValue(false, true));
    EXPECT_TRUE(either.propagate(bindings).first);
    EXPECT_TRUE(static_cast<const BooleanValue&>(*bindings.get(q)).getBooleanValue().isTrue());

    const ExpressionNode& different = tree(op(UNEQUAL, var(p), var(q)));
    // p false and q true are certainly different, so the unequal node settles true, and stating p
    // = q true afterwards fails.
    EXPECT_TRUE(different.propagate(bindings).first);
    EXPECT_TRUE(truth(different).isTrue());
    EXPECT_FALSE(pass(tree(op(EQUAL, var(p), var(q)))).first);
    const ExpressionNode& negation = tree(op(NOT, var(p)));
    EXPECT_TRUE(negation.propagate(bindings).first);
    // Not of a false p settles true.
    EXPECT_TRUE(truth(negation).isTrue());
}

// Narrowing must never remove a point that satisfies z = x op y, and a satisfiable
// constraint must never be reported contradictory.
TEST_F(TreeFixture, ArithmeticPropagationKeepsEverySolution) {
    const OperatorCode codes[] = {PLUS, MINUS, MULTIPLY, DIVIDE};
    // A fixed seed makes the three hundred random cases per operator the same on every run.
    std::mt19937 generator(7);
    std::uniform_int_distribution<int> bound(-6, 6);
    const auto randomInterval = [&] {
        const int a = bound(generator);
        const int b = bound(generator);
        return Interval(std::min(a, b), std::max(a, b));
    };
    const auto apply = [](OperatorCode code, double a, double b) {
        switch (code) {
        case PLUS:
            return a + b;
        case MINUS:
            return a - b;
        case MULTIPLY:
            return a * b;
        default:
            return a / b;
        }
    };
    for (OperatorCode code : codes) {
        const ExpressionNode& constraint = tree(op(EQUAL, var(k), op(code, var(i), var(j))));
        for (int round = 0; round < 300; ++round) {
            const Interval a = randomInterval();
            const Interval b = randomInterval();
            const Interval c = randomInterval();
            setInterval(i, a);
            setInterval(j, b);
            setInterval(k, c);
            bindings.mapExpressionNodes(constraint);
            const PropagationResult result = propagateToFixpoint(constraint);
            // Each grid point, stepped by 0.5, whose result lies in c is a real solution. It must
            // survive narrowing and keep the constraint consistent; points that divide by zero are
            // skipped.
            for (double u = a.lower; u <= a.upper; u += 0.5) {
                for (double v = b.lower; v <= b.upper; v += 0.5) {
                    const double w = apply(code, u, v);
                    if (!(code == DIVIDE && v == 0) && c.contains(w, 0)) {
                        ASSERT_TRUE(result.first) << opcodeToString(code) << " lost " << u << "," << v;
                        ASSERT_TRUE(interval(i).contains(u, 1e-9) && interval(j).contains(v, 1e-9) &&
                                    interval(k).contains(w, 1e-9))
                            << opcodeToString(code) << " removed " << u << " " << v << " " << w;
                    }
                }
            }
        }
    }
}

TEST_F(TreeFixture, UnaryPowerAndSinePropagateBackToTheirOperands) {
    const ExpressionNode& negation = tree(op(EQUAL, var(k), op(UNARY_MINUS, var(i))));
    // -i = [1,2] gives i = [-2,-1].
    setInterval(k, {1, 2});
    EXPECT_TRUE(propagateToFixpoint(negation).first);
    EXPECT_EQ(Interval(-2, -1), interval(i));

    const ExpressionNode& square = tree(op(EQUAL, var(k), op(EXPONENTIATE, var(i), new ConstantOperandNode(2.0))));
    // i^2 in [4,9] with i in [0,10] leaves i = [2,3]; the negative roots lie outside i.
    setInterval(k, {4, 9});
    setInterval(i, {0, 10});
    EXPECT_TRUE(propagateToFixpoint(square).first);
    EXPECT_TRUE(interval(i).equals(Interval(2, 3), 1e-9));

    // Only logarithms can recover an exponent.
    const ExpressionNode& exponent = tree(op(EQUAL, var(k), op(EXPONENTIATE, new ConstantOperandNode(2.0), var(j))));
    // 2^j in [4,8] gives j = [2,3].
    setInterval(k, {4, 8});
    EXPECT_TRUE(propagateToFixpoint(exponent).first);
    EXPECT_TRUE(interval(j).equals(Interval(2, 3), 1e-9));

    const ExpressionNode& sine = tree(op(EQUAL, var(k), op(SIN, var(i))));
    setInterval(k, {0, 0.5});
    setInterval(i, {0, 1});
    // sin i in [0,0.5] with i in [0,1] narrows i to [0, asin 0.5], since sine only rises on [0,1].
    EXPECT_TRUE(propagateToFixpoint(sine).first);
    EXPECT_TRUE(interval(i).equals(Interval(0, std::asin(0.5)), 1e-9));
}

ExpressionNode* number(double value) { return new ConstantOperandNode(value); }

// Satisfiable constraints whose relations sit below the root must not be called contradictory.
TEST_F(TreeFixture, RelationsNarrowOnlyByTheirOwnTruth) {
    // i = [0,1] makes i >= 3 false, so p is set false; i is left as it was because the relation is
    // not stated true.
    const ExpressionNode& flag = tree(op(EQUAL, var(p), op(GE, var(i), number(3))));
    setInterval(i, {0, 1});
    EXPECT_TRUE(propagateToFixpoint(flag).first);
    EXPECT_TRUE(static_cast<const BooleanValue&>(*bindings.get(p)).getBooleanValue().isFalse());
    EXPECT_EQ(Interval(0, 1), interval(i));

    const ExpressionNode& notOne = tree(op(NOT, op(EQUAL, var(j), number(1))));
    // not (j = 1) only has to exclude one point, so j stays maximal.
    EXPECT_TRUE(propagateToFixpoint(notOne).first);
    EXPECT_TRUE(interval(j).isMaximal());

    const ExpressionNode& oneOrTwo = tree(op(OR, op(EQUAL, var(j), number(1)), op(EQUAL, var(j), number(2))));
    // Either side may hold, so neither equality narrows j.
    EXPECT_TRUE(propagateToFixpoint(oneOrTwo).first);
    EXPECT_TRUE(interval(j).isMaximal());

    const ExpressionNode& eitherHigh = tree(op(OR, op(GE, var(i), number(5)), op(GE, var(k), number(5))));
    // i is still [0,1] from the first case here, so i >= 5 settles false.
    EXPECT_TRUE(propagateToFixpoint(eitherHigh).first);
    EXPECT_EQ(5, interval(k).lower) << "the only true side is imposed";
    EXPECT_EQ(Interval(0, 1), interval(i));
}

TEST_F(TreeFixture, PowersOfNegativeBasesKeepBothRoots) {
    const ExpressionNode& square = tree(op(EQUAL, var(y), op(EXPONENTIATE, var(x), number(2))));
    // x = -2 with y = 4 must stay consistent, which needs the base inverse to keep the negative
    // root.
    setReal(x, -2);
    setReal(y, 4);
    EXPECT_TRUE(propagateToFixpoint(square).first);
    EXPECT_TRUE(square.entailed(bindings));

    const ExpressionNode& intervalSquare = tree(op(EQUAL, var(k), op(EXPONENTIATE, var(i), number(2))));
    setInterval(k, {4, 4});
    setInterval(i, {-3, -1});
    EXPECT_TRUE(propagateToFixpoint(intervalSquare).first);
    // With i in [-3,-1], only -2 squares to 4.
    EXPECT_TRUE(interval(i).equals(Interval(-2, -2), 1e-9));
    setInterval(i, Interval::MaximalInterval);
    EXPECT_TRUE(propagateToFixpoint(intervalSquare).first);
    // An unbounded base keeps both roots, so i contains both -2 and 2.
    EXPECT_TRUE(interval(i).contains(-2, 0) && interval(i).contains(2, 0));

    const ExpressionNode& atLeastOne = tree(op(GE, op(EXPONENTIATE, var(j), number(2)), number(1)));
    setInterval(j, {-3, 2});
    // j in [-3,2] squares to [0,9], which straddles 1.
    EXPECT_FALSE(atLeastOne.entailed(bindings));
    EXPECT_FALSE(atLeastOne.violated(bindings));
}

TEST_F(TreeFixture, TrigonometricSolutionsOffThePrincipalBranchAreKept) {
    const double pi = 3.14159265358979323846;
    const ExpressionNode& cosine = tree(op(EQUAL, op(COS, var(x)), number(0.5)));
    // x = -pi/3 solves cos x = 0.5 but lies outside acos's range [0,pi].
    setReal(x, -pi / 3);
    EXPECT_TRUE(propagateToFixpoint(cosine).first);
    EXPECT_TRUE(cosine.entailed(bindings));

    const ExpressionNode& sine = tree(op(EQUAL, op(SIN, var(y)), number(0.5)));
    // 5pi/6 lies outside asin's range [-pi/2,pi/2] yet solves sin y = 0.5.
    setReal(y, 5 * pi / 6);
    EXPECT_TRUE(propagateToFixpoint(sine).first);
    EXPECT_TRUE(sine.entailed(bindings));

    const ExpressionNode& sineOfInterval = tree(op(EQUAL, number(0.5), op(SIN, var(i))));
    setInterval(i, {0, 10});
    EXPECT_TRUE(propagateToFixpoint(sineOfInterval).first);
    // These are the four solutions in [0,10]; the largest, 5pi/6 + 2pi, is about 8.90, which is
    // why the bound below stays under 9.
    for (double solution : {pi / 6, 5 * pi / 6, pi / 6 + 2 * pi, 5 * pi / 6 + 2 * pi}) {
        EXPECT_TRUE(interval(i).contains(solution, 0)) << solution;
    }
    EXPECT_LT(interval(i).upper, 9.0) << "narrowed to the outermost solutions";
}

// Values within 1e-8 of each other are equal for every relation, as they are for "=".
TEST_F(TreeFixture, OrderRelationsUseTheEqualityTolerance) {
    const ExpressionNode& sum = tree(op(GE, var(z), op(PLUS, var(x), var(y))));
    // In doubles 0.1 + 0.2 comes out slightly above 0.3, so z >= x + y holds only through the
    // tolerance.
    setReal(z, 0.3);
    setReal(x, 0.1);
    setReal(y, 0.2);
    EXPECT_TRUE(sum.entailed(bindings));
    EXPECT_TRUE(propagateToFixpoint(sum).first);

    setReal(x, 5);
    // x and y differ by 5e-9, below the tolerance, so =, >= and <= hold while !=, > and < fail.
    setReal(y, 5 + 5e-9);
    struct Case {
        OperatorCode code;
        bool holds;
    };
    for (const Case& c :
         {Case{EQUAL, true}, Case{UNEQUAL, false}, Case{GE, true}, Case{LE, true}, Case{GT, false}, Case{LT, false}}) {
        const ExpressionNode& relation = tree(op(c.code, var(x), var(y)));
        EXPECT_EQ(c.holds, relation.entailed(bindings)) << opcodeToString(c.code);
        EXPECT_EQ(!c.holds, relation.violated(bindings)) << opcodeToString(c.code);
        // Propagation agrees: stating a relation that fails under the tolerance is a
        // contradiction.
        EXPECT_EQ(c.holds, propagateToFixpoint(relation).first) << opcodeToString(c.code);
    }
}

TEST_F(TreeFixture, ImplicationImposesAPlainConclusion) {
    const ExpressionNode& implication = tree(op(IFTHEN, var(p), var(q)));
    bindings.set(p, BooleanValue(true, true));
    // A true premise p makes the plain conclusion q true.
    EXPECT_TRUE(propagateToFixpoint(implication).first);
    EXPECT_TRUE(static_cast<const BooleanValue&>(*bindings.get(q)).getBooleanValue().isTrue());

    bindings.set(q, BooleanValue(false, true));
    EXPECT_TRUE(implication.violated(bindings));
    // A false q under a true p is violated, and a pass reports the contradiction.
    EXPECT_FALSE(pass(implication).first);

    const ExpressionNode& falseConclusion = tree(op(IFTHEN, var(p), new ConstantOperandNode(false)));
    // p is still true from above, so a false conclusion cannot be stated.
    EXPECT_FALSE(pass(falseConclusion).first);

    // Under an "or" the implication may be the false side: nothing is imposed.
    const ExpressionNode& optional = tree(op(OR, op(IFTHEN, var(p), var(q)), new ConstantOperandNode(true)));
    EXPECT_TRUE(propagateToFixpoint(optional).first);
}

TEST_F(TreeFixture, PointValuesMakeEvaluationAgreeWithArithmetic) {
    // Point values give x - y = z a definite verdict: each integer pair is either entailed or
    // violated, never open.
    const ExpressionNode& check = tree(op(EQUAL, op(MINUS, var(x), var(y)), var(z)));
    for (int a = -3; a <= 3; ++a) {
        for (int b = -3; b <= 3; ++b) {
            setReal(x, a);
            setReal(y, b);
            setReal(z, 1);
            EXPECT_EQ(a - b == 1, check.entailed(bindings));
            EXPECT_EQ(a - b != 1, check.violated(bindings));
        }
    }
}

class EnumerationTree : public TreeFixture {
protected:
    void SetUp() override {
        for (auto& element : elements) {
            element = new EnumerationDomainElement();
        }
        // The domain holds exactly the three new elements.
        domain = std::make_unique<EnumerationDomain>(ElementSet(elements, elements + 3));
        // s and t are created here because they need the domain; the base fixture's constructor
        // has already bound x through q.
        s = std::make_unique<Variable>(ENUMERATION, domain.get(), nullptr, false);
        t = std::make_unique<Variable>(ENUMERATION, domain.get(), nullptr, false);
        bindings.add(*s);
        bindings.add(*t);
    }
    // Values built on the domain go back to its pool, so they must go before it.
    void TearDown() override {
        TreeFixture::TearDown();
        // Clearing here runs before this class's members, the domain among them, are destroyed.
        trees.clear();
        bindings.clear();
    }
    void setElements(const Variable& variable, ElementSet set) {
        bindings.set(variable, EnumerationValue(*domain, set, true));
    }
    ElementSet elementsOf(const Variable& variable) {
        return static_cast<const EnumerationValue&>(*bindings.get(variable)).getElementSet();
    }

    const EnumerationDomainElement* elements[3] = {};
    std::unique_ptr<EnumerationDomain> domain;
    std::unique_ptr<Variable> s;
    std::unique_ptr<Variable> t;
};

TEST_F(EnumerationTree, EqualityIntersectsAndInequalityRemovesTheSingleElement) {
    const ExpressionNode& same = tree(op(EQUAL, var(*s), var(*t)));
    setElements(*s, {elements[0], elements[1]});
    setElements(*t, {elements[1], elements[2]});
    // {e0,e1} = {e1,e2} leaves both sides at {e1}, which is then entailed.
    EXPECT_TRUE(propagateToFixpoint(same).first);
    EXPECT_EQ(ElementSet{elements[1]}, elementsOf(*s));
    EXPECT_TRUE(same.entailed(bindings));

    const ExpressionNode& different = tree(op(UNEQUAL, var(*s), var(*t)));
    setElements(*t, {elements[1], elements[2]});
    // s is {e1}, so t loses e1 and keeps {e2}.
    EXPECT_TRUE(pass(different).first);
    EXPECT_EQ(ElementSet{elements[2]}, elementsOf(*t));

    const ExpressionNode& unionOf =
        tree(op(EQUAL, var(*s), op(PLUS, var(*t), new ConstantOperandNode(*domain, {elements[0]}))));
    setElements(*s, {elements[0], elements[1], elements[2]});
    EXPECT_TRUE(propagateToFixpoint(unionOf).first);
    EXPECT_EQ((ElementSet{elements[0], elements[2]}), elementsOf(*s));
}

TEST_F(EnumerationTree, UnknownEqualityLeavesBothSidesAndItsFlagOpen) {
    const ExpressionNode& flag = tree(op(EQUAL, var(p), op(EQUAL, var(*s), var(*t))));
    setElements(*s, {elements[0], elements[1]});
    setElements(*t, {elements[0], elements[1]});
    // Two equal two-element sets may or may not hold the same element, so p stays unknown and s
    // keeps both elements.
    EXPECT_TRUE(propagateToFixpoint(flag).first);
    EXPECT_TRUE(static_cast<const BooleanValue&>(*bindings.get(p)).getBooleanValue().isUnknown());
    EXPECT_EQ((ElementSet{elements[0], elements[1]}), elementsOf(*s));

    // A false p states that s and t differ.
    bindings.set(p, BooleanValue(false, true));
    setElements(*t, {elements[1]});
    EXPECT_TRUE(propagateToFixpoint(flag).first);
    EXPECT_EQ(ElementSet{elements[0]}, elementsOf(*s)) << "a false equality removes the other's only element";
}

TEST_F(TreeFixture, IterationIsPostOrderLeftFirst) {
    ExpressionNode* root = op(GT, op(SIN, var(x)), new ConstantOperandNode(0.5));
    const ExpressionNode& constraint = tree(root);
    EXPECT_EQ(4u, constraint.size());
    std::vector<std::string> visited;
    // A default-constructed iterator is the end iterator.
    for (ConstExpressionNodeIterator it(&constraint), end; it != end; ++it) {
        visited.push_back(it->isOperator() ? opcodeToString(static_cast<const OperatorNode&>(*it).getCode())
                                           : it->toString(true));
    }
    // Post-order with the left child first: x, sin, the constant, then >. x has no name in the
    // name service, so it prints the placeholder.
    EXPECT_EQ((std::vector<std::string>{"NOT FOUND", "sin", "0.50000000000000000000", ">"}), visited);

    ExpressionNodeIterator mutableIt(root);
    ConstExpressionNodeIterator converted(mutableIt);
    // A mutable iterator converts to a const one that points at the same node.
    EXPECT_EQ(&*mutableIt, &*converted);
    ConstExpressionNodeIterator end;
    // Incrementing or dereferencing the end iterator throws runtime_error.
    EXPECT_THROW(++end, std::runtime_error);
    try {
        *end;
        ADD_FAILURE();
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ("Attempt to dereference an end iterator", error.what());
    }
    const OperatorNode& sine = static_cast<const OperatorNode&>(*static_cast<OperatorNode*>(root)->getLeftChild());
    // size counts a node and all its descendants: sin and x.
    EXPECT_EQ(2u, sine.size());
}

TEST_F(TreeFixture, PrintNamesUseTheNameServiceAndValueKinds) {
    NameService& names = NameService::getInstance();
    ASSERT_TRUE(names.nameVariable("Battery.Relay.state", x));
    ASSERT_TRUE(names.nameVariable("y", y));
    const ExpressionNode& comparison = tree(op(GT, op(PLUS, var(x), new ConstantOperandNode(1.0)), var(y)));
    // toString(true) prints the registered full name, and toString(false) prints the short one,
    // here "state".
    EXPECT_EQ("((Battery.Relay.state)+(1))>(y)", comparison.toString(true));
    EXPECT_EQ("((state)+(1))>(y)", comparison.toString(false));
    const ExpressionNode& constants =
        tree(op(AND, op(EQUAL, var(i), new ConstantOperandNode(Interval(0, 1.5))), new ConstantOperandNode(true)));
    // An unnamed i prints the placeholder. An interval constant prints its bounds, 0 plainly and
    // 1.5 with twenty decimals, and a Boolean constant prints True.
    EXPECT_EQ("((NOT FOUND)=([0,1.50000000000000000000]))&(True)", constants.toString(true));
    std::ostringstream out;
    comparison.print(out);
    EXPECT_EQ("((Battery.Relay.state)+(1))>(y)", out.str());
    EXPECT_EQ("-(sin(state))", tree(op(UNARY_MINUS, op(SIN, var(x)))).toString(false));
}

TEST_F(TreeFixture, NamedConstantsPrintTheirNameAndAreNeverNarrowed) {
    // The name service owns the model constant, as it does while a model is loaded.
    const IntervalValue* limit = new IntervalValue(Interval(0, 5), nullptr, true);
    // After nameConstant the name service owns limit, so the test never deletes it.
    ASSERT_TRUE(NameService::getInstance().nameConstant("Tank.limit", limit));
    const ExpressionNode& bound = tree(op(EQUAL, var(i), new ConstantOperandNode(*limit)));
    // A node built from the named constant prints its name; a literal with the same bounds prints
    // the bounds.
    EXPECT_EQ("(NOT FOUND)=(Tank.limit)", bound.toString(true));
    const ExpressionNode& literal = tree(op(EQUAL, var(i), new ConstantOperandNode(Interval(0, 5))));
    EXPECT_EQ("(NOT FOUND)=([0,5])", literal.toString(true));

    setInterval(i, {3, 9});
    EXPECT_TRUE(propagateToFixpoint(bound).first);
    // i = [3,9] meets [0,5] in [3,5].
    EXPECT_EQ(Interval(3, 5), interval(i));
    const OperatorNode& root = static_cast<const OperatorNode&>(bound);
    const ConstantOperandNode& constant = static_cast<const ConstantOperandNode&>(*root.getRightChild());
    // The constant node's value is not settable and keeps [0,5], as does the named constant; only
    // i is narrowed.
    EXPECT_EQ(Interval(0, 5), static_cast<const IntervalValue*>(constant.getValue())->getInterval());
    EXPECT_FALSE(constant.getValue()->isSettable());
    EXPECT_EQ(Interval(0, 5), limit->getInterval());
    std::unique_ptr<ExpressionNode> copy(bound.clone());
    // A clone still prints the constant's name.
    EXPECT_EQ("(NOT FOUND)=(Tank.limit)", copy->toString(true));
}

TEST_F(TreeFixture, ClonesAreDeepAndSearchFindsVariables) {
    const ExpressionNode& original = tree(op(EQUAL, var(z), op(MULTIPLY, var(x), var(y))));
    std::unique_ptr<ExpressionNode> copy(original.clone());
    EXPECT_EQ(original.toString(true), copy->toString(true));
    const OperatorNode& copiedRoot = static_cast<const OperatorNode&>(*copy);
    // A deep clone has its own child nodes, each pointing back to the copied root as parent.
    EXPECT_NE(static_cast<const OperatorNode&>(original).getRightChild(), copiedRoot.getRightChild());
    EXPECT_EQ(&copiedRoot, copiedRoot.getRightChild()->getParent());
    EXPECT_TRUE(copiedRoot.invariant());

    const VariableOperandNode* found = findVariableNode(original, y);
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(&y, &found->getVariable());
    // findVariableNode returns null for a variable absent from the tree; findRemainingVariables
    // gives the tree's variables minus those listed, here x and z.
    EXPECT_EQ(nullptr, findVariableNode(original, i));
    EXPECT_EQ((VariableSet{&x, &z}), findRemainingVariables(original, {&y, &i}));
}

TEST_F(TreeFixture, AssignmentOnlyIsForEqualityNodes) {
    const ExpressionNode& sum = tree(op(PLUS, var(x), var(y)));
    try {
        // Only an EQUAL operator node accepts assignment-only; any other operator throws
        // invalid_argument.
        sum.setAssignmentOperator(true);
        ADD_FAILURE();
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ("Only Equal Operator Node can be made assignment only.", error.what());
    }
    VariableOperandNode operand(x);
    try {
        // An operand node also throws, with its own message.
        operand.setAssignmentOperator(true);
        ADD_FAILURE();
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ("Only Operator Nodes can be made assignment only.", error.what());
    }
}

TEST_F(TreeFixture, TypeRulesRejectMixedKinds) {
    // Real and interval may be compared. Arithmetic on a Boolean and AND on a real break the
    // invariant, as does NOT with two operands, while a relation is a Boolean that = can compare
    // with p.
    EXPECT_TRUE(tree(op(LE, var(x), var(i))).invariant());
    EXPECT_FALSE(tree(op(PLUS, var(x), var(p))).invariant());
    EXPECT_FALSE(tree(op(AND, var(p), var(x))).invariant());
    EXPECT_TRUE(tree(op(EQUAL, var(p), op(LT, var(x), var(y)))).invariant());
    EXPECT_FALSE(tree(op(NOT, var(p), var(q))).invariant());
}

TEST(OperatorTable, PredicatesAndInverses) {
    struct Case {
        OperatorCode code;
        unsigned arity;
        bool logical;
        bool relational;
        bool arithmetic;
        bool commutative;
        bool invertible;
        OperatorCode inverse;
        const char* name;
    };
    // Operators without an arithmetic inverse, EXPONENTIATE among them, report UNARY_PLUS;
    // END_OF_OPERATORS prints an empty name.
    const Case cases[] = {
        {IFTHEN, 2, true, false, false, false, false, UNARY_PLUS, "=>"},
        {UNEQUAL, 2, false, true, false, true, false, UNARY_PLUS, "!="},
        {PLUS, 2, false, false, true, true, true, MINUS, "+"},
        {DIVIDE, 2, false, false, true, false, true, MULTIPLY, "/"},
        {EXPONENTIATE, 2, false, false, true, false, true, UNARY_PLUS, "^"},
        {UNARY_MINUS, 1, false, false, true, false, true, UNARY_MINUS, "-"},
        {ACOS, 1, false, false, true, false, true, COS, "acos"},
        {NOT, 1, true, false, false, false, true, UNARY_PLUS, "!"},
        {END_OF_OPERATORS, 1, false, false, true, false, true, END_OF_OPERATORS, ""},
        {static_cast<OperatorCode>(30), 4, false, false, false, false, false, UNARY_PLUS, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.arity, arity(c.code)) << c.code;
        EXPECT_EQ(c.logical, logical(c.code)) << c.code;
        EXPECT_EQ(c.relational, relational(c.code)) << c.code;
        EXPECT_EQ(c.arithmetic, arithmetic(c.code)) << c.code;
        EXPECT_EQ(c.commutative, commutative(c.code)) << c.code;
        EXPECT_EQ(c.invertible, invertible(c.code)) << c.code;
        EXPECT_EQ(c.inverse, arithmeticInverse(c.code)) << c.code;
        EXPECT_EQ(c.name, opcodeToString(c.code)) << c.code;
    }
    // PLUS applies to enumerations; MINUS does not.
    EXPECT_TRUE(enumeration(PLUS));
    EXPECT_FALSE(enumeration(MINUS));
    std::string names;
    // The loop runs through END_OF_OPERATORS, whose empty name leaves two spaces at the end of the
    // joined string.
    for (int code = IFTHEN; code <= END_OF_OPERATORS; ++code) {
        names += opcodeToString(static_cast<OperatorCode>(code)) + " ";
    }
    EXPECT_EQ("=> | & = != >= > <= < + - * / ^ + - sin asin cos acos tan atan !  ", names);
}

} // namespace

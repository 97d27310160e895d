/*
 * Defines the twenty rewrite rules that the equation solver tries at the root of an equation. Each
 * rule has a condition that tests the shape of the tree and an action that hands the rewrite to
 * TreeSurgeon. Each rule is one object at namespace scope whose constructor writes its address
 * into the shared table at a fixed position. firstApplying scans that table from position 1
 * upwards, so the numbering is also the priority: a rule fires only when every lower-numbered rule
 * rejects the node. Conditions only read the tree; only an action changes it.
 */
#include "filters/SolvingRewriteRule.h"
#include "filters/TreeShape.h"
#include "filters/TreeSurgeon.h"
#include "values/OperatorNode.h"

namespace VexoEquationSolver_Impl {

using namespace VexoExpressionTreeNodes_Impl;
using VexoSystemModel::Bindings;

SolvingRewriteRule::RuleTable SolvingRewriteRule::m_solvingRules;

// at() throws std::out_of_range for position 0 or for any position above RULE_COUNT. A second rule
// given the same position replaces the first. The rule objects at the end of this file fill the
// table during this file's dynamic initialisation.
SolvingRewriteRule::SolvingRewriteRule(std::size_t position) { m_solvingRules.at(position - 1) = this; }

// The static_cast is valid only because isOperator() is checked first, so a leaf never matches any
// rule; the bindings are not read.
bool SolvingRewriteRule::applies(const ExpressionNode& node, const Variable& v, const Bindings&) const {
    return node.isOperator() && condition(static_cast<const OperatorNode&>(node), v);
}

const SolvingRewriteRule* SolvingRewriteRule::firstApplying(const ExpressionNode& node, const Variable& v,
                                                            const Bindings& bindings) {
    // Scans in table order, so when an equation fits several rules the lowest-numbered one wins.
    // Each slot is dereferenced as it stands, so every position from 1 to RULE_COUNT must be
    // filled before the first call.
    for (const SolvingRewriteRule* rule : m_solvingRules) {
        if (rule->applies(node, v, bindings)) {
            return rule;
        }
    }
    return nullptr;
}

namespace {

// A node counts as an equation only when its code is EQUAL and binaryPrecondition() holds; rules 1
// to 4, 10, 17 and 20 do not make this test.
bool isEquation(const OperatorNode& n) { return n.getCode() == EQUAL && n.binaryPrecondition(); }

// L = A(v) op1 (B(v) op2 C)
class CombineVariableExpressions1 : public SolvingRewriteRule {
public:
    CombineVariableExpressions1() : SolvingRewriteRule(1) {}
    bool condition(const OperatorNode& n, const Variable& v) const override {
        // Example with v = x: in x + (x + 3) = y, l is the outer sum and inner is x + 3. x occurs
        // in both left operands and 3 is free of x, so the rule matches, provided basicArithmetic
        // accepts both nodes and compatiblePair accepts their codes. The right side of the
        // equation is not examined.
        const OperatorNode* l = basicArithmetic(n.getLeftChild());
        const OperatorNode* inner = l ? basicArithmetic(l->getRightChild()) : nullptr;
        return inner && compatiblePair(l->getCode(), inner->getCode()) && occurs(l->getLeftChild(), v) &&
               occurs(inner->getLeftChild(), v) && isFree(inner->getRightChild(), v);
    }
    void action(OperatorNode& n, Bindings& b) const override { TreeSurgeon(n, b).combineVariableExpressions1(); }
};

// L = A(v) op1 (B op2 C(v))
class CombineVariableExpressions2 : public SolvingRewriteRule {
public:
    CombineVariableExpressions2() : SolvingRewriteRule(2) {}
    bool condition(const OperatorNode& n, const Variable& v) const override {
        // Differs from rule 1 only in where v sits in the inner node: in its right operand, with
        // the left operand free of v, as in x - (3 - x) = y.
        const OperatorNode* l = basicArithmetic(n.getLeftChild());
        const OperatorNode* inner = l ? basicArithmetic(l->getRightChild()) : nullptr;
        return inner && compatiblePair(l->getCode(), inner->getCode()) && occurs(l->getLeftChild(), v) &&
               isFree(inner->getLeftChild(), v) && occurs(inner->getRightChild(), v);
    }
    void action(OperatorNode& n, Bindings& b) const override { TreeSurgeon(n, b).combineVariableExpressions2(); }
};

// L = (A(v) op2 C) op1 B(v)
class CombineVariableExpressions3 : public SolvingRewriteRule {
public:
    CombineVariableExpressions3() : SolvingRewriteRule(3) {}
    bool condition(const OperatorNode& n, const Variable& v) const override {
        // Here the inner node is the left operand of l, and v must occur both in it and in the
        // right operand of l, as in (x + 3) + x = y.
        const OperatorNode* l = basicArithmetic(n.getLeftChild());
        const OperatorNode* inner = l ? basicArithmetic(l->getLeftChild()) : nullptr;
        return inner && compatiblePair(l->getCode(), inner->getCode()) && occurs(inner->getLeftChild(), v) &&
               isFree(inner->getRightChild(), v) && occurs(l->getRightChild(), v);
    }
    void action(OperatorNode& n, Bindings& b) const override { TreeSurgeon(n, b).combineVariableExpressions3(); }
};

// L = (C op2 A(v)) op1 B(v)
class CombineVariableExpressions4 : public SolvingRewriteRule {
public:
    CombineVariableExpressions4() : SolvingRewriteRule(4) {}
    bool condition(const OperatorNode& n, const Variable& v) const override {
        const OperatorNode* l = basicArithmetic(n.getLeftChild());
        const OperatorNode* inner = l ? basicArithmetic(l->getLeftChild()) : nullptr;
        return inner && compatiblePair(l->getCode(), inner->getCode()) && isFree(inner->getLeftChild(), v) &&
               occurs(inner->getRightChild(), v) && occurs(l->getRightChild(), v);
    }
    void action(OperatorNode& n, Bindings& b) const override { TreeSurgeon(n, b).combineVariableExpressions4(); }
};

// A(v) / v = R
class DivideByVariable : public SolvingRewriteRule {
public:
    DivideByVariable() : SolvingRewriteRule(5) {}
    bool condition(const OperatorNode& n, const Variable& v) const override {
        // The divisor must pass isVariableOperandOf for v, while the dividend only needs to
        // contain v somewhere.
        const OperatorNode* l = withCode(n.getLeftChild(), DIVIDE);
        return isEquation(n) && l && occurs(l->getLeftChild(), v) && isVariableOperandOf(l->getRightChild(), v);
    }
    void action(OperatorNode& n, Bindings& b) const override { TreeSurgeon(n, b).divideByVariable(); }
};

// L = A op B(v)
class MoveVariableRightToLeft1 : public SolvingRewriteRule {
public:
    MoveVariableRightToLeft1() : SolvingRewriteRule(6) {}
    bool condition(const OperatorNode& n, const Variable& v) const override {
        // Tests the right side of the equation: with v = x, y = 3 - x matches because 3 is free of
        // x and x occurs in the right operand, provided basicArithmetic accepts the minus node.
        const OperatorNode* r = basicArithmetic(n.getRightChild());
        return isEquation(n) && r && isFree(r->getLeftChild(), v) && occurs(r->getRightChild(), v);
    }
    void action(OperatorNode& n, Bindings& b) const override { TreeSurgeon(n, b).moveVariableRightToLeft1(); }
};

// L = A(v) op B
class MoveVariableRightToLeft2 : public SolvingRewriteRule {
public:
    MoveVariableRightToLeft2() : SolvingRewriteRule(7) {}
    bool condition(const OperatorNode& n, const Variable& v) const override {
        const OperatorNode* r = basicArithmetic(n.getRightChild());
        // The same test with the operand roles swapped, so y = x - 3 matches.
        return isEquation(n) && r && occurs(r->getLeftChild(), v) && isFree(r->getRightChild(), v);
    }
    void action(OperatorNode& n, Bindings& b) const override { TreeSurgeon(n, b).moveVariableRightToLeft2(); }
};

// A op B(v) = R
class MoveNonVariableLeftToRight1 : public SolvingRewriteRule {
public:
    MoveNonVariableLeftToRight1() : SolvingRewriteRule(8) {}
    bool condition(const OperatorNode& n, const Variable& v) const override {
        const OperatorNode* l = basicArithmetic(n.getLeftChild());
        // Tests the left side: 3 + x = y matches. The right side may still contain v, because
        // unlike rules 11 to 16 this rule does not test it.
        return isEquation(n) && l && isFree(l->getLeftChild(), v) && occurs(l->getRightChild(), v);
    }
    void action(OperatorNode& n, Bindings& b) const override { TreeSurgeon(n, b).moveNonVariableLeftToRight1(); }
};

// A(v) op B = R
class MoveNonVariableLeftToRight2 : public SolvingRewriteRule {
public:
    MoveNonVariableLeftToRight2() : SolvingRewriteRule(9) {}
    bool condition(const OperatorNode& n, const Variable& v) const override {
        const OperatorNode* l = basicArithmetic(n.getLeftChild());
        return isEquation(n) && l && occurs(l->getLeftChild(), v) && isFree(l->getRightChild(), v);
    }
    void action(OperatorNode& n, Bindings& b) const override { TreeSurgeon(n, b).moveNonVariableLeftToRight2(); }
};

// A commutative node with v only on the right.
class MoveVariableLeftCommutative : public SolvingRewriteRule {
public:
    MoveVariableLeftCommutative() : SolvingRewriteRule(10) {}
    bool condition(const OperatorNode& n, const Variable& v) const override {
        // No equation test is made, so any node whose code commutative() accepts qualifies when v
        // occurs in its right operand and not in its left, as in 3 * x with v = x.
        return commutative(n.getCode()) && !occurs(n.getLeftChild(), v) && occurs(n.getRightChild(), v);
    }
    void action(OperatorNode& n, Bindings& b) const override { TreeSurgeon(n, b).moveVariableLeftCommutative(); }
};

// A(v) op B = R or op A(v) = R, R free of v.
class MoveNonVariableRight : public SolvingRewriteRule {
public:
    MoveNonVariableRight() : SolvingRewriteRule(11) {}
    bool condition(const OperatorNode& n, const Variable& v) const override {
        // Both branches need an equation whose right side is free of v. If basicArithmetic accepts
        // the left side but the operand test fails, the unary branch is not tried and the rule
        // rejects the node.
        if (!isEquation(n) || !isFree(n.getRightChild(), v)) {
            return false;
        }
        if (const OperatorNode* l = basicArithmetic(n.getLeftChild())) {
            return occurs(l->getLeftChild(), v) && isFree(l->getRightChild(), v);
        }
        // Unary case: a one-argument operator on the left, for which unaryPrecondition() holds and
        // whose only operand contains v.
        const OperatorNode* l = asOperator(n.getLeftChild());
        return l && arity(l->getCode()) == 1 && l->unaryPrecondition() && occurs(l->getLeftChild(), v);
    }
    void action(OperatorNode& n, Bindings& b) const override { TreeSurgeon(n, b).moveNonVariableRight(); }
};

// A op B(v) = R with R free of v, for one operator.
bool leftMoves(const OperatorNode& n, const Variable& v, OperatorCode code) {
    // Shared by rules 12 to 15, which differ only in the operator code. With PLUS and v = x, 3 + x
    // = y matches, but 3 + x = x does not, because the right side contains x.
    const OperatorNode* l = withCode(n.getLeftChild(), code);
    return isEquation(n) && isFree(n.getRightChild(), v) && l && l->binaryPrecondition() &&
           isFree(l->getLeftChild(), v) && occurs(l->getRightChild(), v);
}

class MoveVariableLeftPlus : public SolvingRewriteRule {
public:
    MoveVariableLeftPlus() : SolvingRewriteRule(12) {}
    bool condition(const OperatorNode& n, const Variable& v) const override { return leftMoves(n, v, PLUS); }
    void action(OperatorNode& n, Bindings& b) const override { TreeSurgeon(n, b).moveVariableLeftPlus(); }
};

class MoveVariableLeftMinus : public SolvingRewriteRule {
public:
    MoveVariableLeftMinus() : SolvingRewriteRule(13) {}
    bool condition(const OperatorNode& n, const Variable& v) const override { return leftMoves(n, v, MINUS); }
    void action(OperatorNode& n, Bindings& b) const override { TreeSurgeon(n, b).moveVariableLeftMinus(); }
};

class MoveVariableLeftTimes : public SolvingRewriteRule {
public:
    MoveVariableLeftTimes() : SolvingRewriteRule(14) {}
    bool condition(const OperatorNode& n, const Variable& v) const override { return leftMoves(n, v, MULTIPLY); }
    void action(OperatorNode& n, Bindings& b) const override { TreeSurgeon(n, b).moveVariableLeftTimes(); }
};

class MoveVariableLeftDivide : public SolvingRewriteRule {
public:
    MoveVariableLeftDivide() : SolvingRewriteRule(15) {}
    bool condition(const OperatorNode& n, const Variable& v) const override { return leftMoves(n, v, DIVIDE); }
    void action(OperatorNode& n, Bindings& b) const override { TreeSurgeon(n, b).moveVariableLeftDivide(); }
};

// -B(v) = R
class MoveUnaryMinus : public SolvingRewriteRule {
public:
    MoveUnaryMinus() : SolvingRewriteRule(16) {}
    bool condition(const OperatorNode& n, const Variable& v) const override {
        // Only the top operator of the left side is tested: -(x + 1) = y matches because x occurs
        // somewhere in the operand and y is free of x.
        const OperatorNode* l = withCode(n.getLeftChild(), UNARY_MINUS);
        return isEquation(n) && isFree(n.getRightChild(), v) && l && occurs(l->getLeftChild(), v);
    }
    void action(OperatorNode& n, Bindings& b) const override { TreeSurgeon(n, b).moveUnaryMinus(); }
};

// x + x, x - x or x / x, for any variable.
bool isSameVariableOperation(const ExpressionNode* side) {
    // Multiplication is left out, so x * x never matches here. The variable compared is whatever
    // sameVariable finds, which is why v is not passed.
    const OperatorNode* k = basicArithmetic(side);
    return k && k->getCode() != MULTIPLY && sameVariable(k->getLeftChild(), k->getRightChild());
}

class BinaryOperationOnSameVariableLeft : public SolvingRewriteRule {
public:
    BinaryOperationOnSameVariableLeft() : SolvingRewriteRule(17) {}
    // Ignores v: x + x = y triggers this rule even while another variable is being sought, once
    // rules 1 to 16 have rejected the node.
    bool condition(const OperatorNode& n, const Variable&) const override {
        return isSameVariableOperation(n.getLeftChild());
    }
    void action(OperatorNode& n, Bindings& b) const override { TreeSurgeon(n, b).binaryOperationOnSameVariableLeft(); }
};

// L = v ± (v * C) when constantFirst is false, v ± (C * v) when it is true.
bool hasCombinableCoefficient(const OperatorNode& n, const Variable& v, bool constantFirst) {
    const OperatorNode* l = basicArithmetic(n.getLeftChild());
    // Needs PLUS or MINUS at the top of the left side, with v as its left operand. Example with v
    // = x and constantFirst false: in x - x * 4 = y, product is x * 4, x is its left factor and c
    // = 4 is free of x, so the function returns true.
    if (!l || (l->getCode() != PLUS && l->getCode() != MINUS) || !isVariableOperandOf(l->getLeftChild(), v)) {
        return false;
    }
    const OperatorNode* product = withCode(l->getRightChild(), MULTIPLY);
    if (!product) {
        return false;
    }
    // constantFirst swaps which factor must be v: with true, x + 4 * x = y is accepted and x + x *
    // 4 = y is not.
    const ExpressionNode* x = constantFirst ? product->getRightChild() : product->getLeftChild();
    const ExpressionNode* c = constantFirst ? product->getLeftChild() : product->getRightChild();
    return isVariableOperandOf(x, v) && isFree(c, v);
}

class CombineCoefficients1 : public SolvingRewriteRule {
public:
    CombineCoefficients1() : SolvingRewriteRule(18) {}
    bool condition(const OperatorNode& n, const Variable& v) const override {
        return hasCombinableCoefficient(n, v, false);
    }
    void action(OperatorNode& n, Bindings& b) const override { TreeSurgeon(n, b).combineCoefficients1(); }
};

class CombineCoefficients2 : public SolvingRewriteRule {
public:
    CombineCoefficients2() : SolvingRewriteRule(19) {}
    bool condition(const OperatorNode& n, const Variable& v) const override {
        return hasCombinableCoefficient(n, v, true);
    }
    void action(OperatorNode& n, Bindings& b) const override { TreeSurgeon(n, b).combineCoefficients2(); }
};

class BinaryOperationOnSameVariableRight : public SolvingRewriteRule {
public:
    BinaryOperationOnSameVariableRight() : SolvingRewriteRule(20) {}
    // Right-side counterpart of rule 17, tried last of all: y = x - x matches whatever variable is
    // sought, but only when no earlier rule applies.
    bool condition(const OperatorNode& n, const Variable&) const override {
        return isSameVariableOperation(n.getRightChild());
    }
    void action(OperatorNode& n, Bindings& b) const override { TreeSurgeon(n, b).binaryOperationOnSameVariableRight(); }
};

// The one instance of each rule; each files itself at its position in the table.
const CombineVariableExpressions1 combineVariableExpressions1;
const CombineVariableExpressions2 combineVariableExpressions2;
const CombineVariableExpressions3 combineVariableExpressions3;
const CombineVariableExpressions4 combineVariableExpressions4;
const DivideByVariable divideByVariable;
const MoveVariableRightToLeft1 moveVariableRightToLeft1;
const MoveVariableRightToLeft2 moveVariableRightToLeft2;
const MoveNonVariableLeftToRight1 moveNonVariableLeftToRight1;
const MoveNonVariableLeftToRight2 moveNonVariableLeftToRight2;
const MoveVariableLeftCommutative moveVariableLeftCommutative;
const MoveNonVariableRight moveNonVariableRight;
const MoveVariableLeftPlus moveVariableLeftPlus;
const MoveVariableLeftMinus moveVariableLeftMinus;
const MoveVariableLeftTimes moveVariableLeftTimes;
const MoveVariableLeftDivide moveVariableLeftDivide;
const MoveUnaryMinus moveUnaryMinus;
const BinaryOperationOnSameVariableLeft binaryOperationOnSameVariableLeft;
const CombineCoefficients1 combineCoefficients1;
const CombineCoefficients2 combineCoefficients2;
const BinaryOperationOnSameVariableRight binaryOperationOnSameVariableRight;

} // namespace

} // namespace VexoEquationSolver_Impl

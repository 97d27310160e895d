/*
 * Defines the simplifying rewrite rules. Each is a single constant object that files itself into a
 * shared table under its rule number while this file's statics are initialised. firstApplying
 * walks that table from 1 to 22 and returns the first rule whose condition matches, so when a
 * child fits several shapes the lower number wins. Every condition looks at only one child of the
 * node it is given, using the shape predicates below. Every action hands the node and bindings to
 * a TreeSurgeon rewrite of the same name.
 */
#include "filters/SimplifyingRewriteRule.h"
#include "filters/TreeShape.h"
#include "filters/TreeSurgeon.h"
#include "values/OperatorNode.h"

namespace VexoEquationSolver_Impl {

using namespace VexoExpressionTreeNodes_Impl;
using VexoSystemModel::Bindings;

// The classes below carry the numbers 1 to 22 with no gap or repeat, matching RULE_COUNT, so once
// their instances exist no slot is null.
SimplifyingRewriteRule::RuleTable SimplifyingRewriteRule::m_simplifyingRules;

// A position of 0 wraps to the largest size_t and at() throws std::out_of_range, as it does above
// 22. A second rule given a used number would silently replace the first.
SimplifyingRewriteRule::SimplifyingRewriteRule(std::size_t position) { m_simplifyingRules.at(position - 1) = this; }

// Leaves such as constants and variables never match, since every condition needs an operator. The
// cast is sound only because isOperator was checked first, and the bindings play no part.
bool SimplifyingRewriteRule::applies(const ExpressionNode& node, const Bindings&) const {
    return node.isOperator() && condition(static_cast<const OperatorNode&>(node));
}

const SimplifyingRewriteRule* SimplifyingRewriteRule::firstApplying(const ExpressionNode& node,
                                                                    const Bindings& bindings) {
    // Table order is rule-number order. For a left child +4, rule 1 (unary plus) is found before
    // rule 3 (fold), although both shapes fit.
    for (const SimplifyingRewriteRule* rule : m_simplifyingRules) {
        if (rule->applies(node, bindings)) {
            return rule;
        }
    }
    // None of the 22 shapes occurs among this node's children.
    return nullptr;
}

namespace {

// Shapes of the child K that each pair of rules rewrites.

// +e
bool isUnaryPlus(const ExpressionNode* k) {
    // A unary plus whose unary precondition fails is not matched.
    const OperatorNode* op = withCode(k, UNARY_PLUS);
    return op && op->unaryPrecondition();
}

// c1 op c2 with op one of the four, or +c, -c. Only numbers fold; a Boolean or an enumeration
// constant has no arithmetic to fold with.
bool isFoldable(const ExpressionNode* k) {
    // Binary case: both operands must be numbers, so 2 * 3 folds but 2 * x does not.
    if (const OperatorNode* op = basicArithmetic(k)) {
        return isNumericConstant(op->getLeftChild()) && isNumericConstant(op->getRightChild());
    }
    // Unary case: -4 and +4 qualify, -x does not. Any +4 here also fits isUnaryPlus, and rules 1
    // and 2 come before 3 and 4.
    const OperatorNode* op = asOperator(k);
    return op && (op->getCode() == UNARY_PLUS || op->getCode() == UNARY_MINUS) && op->unaryPrecondition() &&
           isNumericConstant(op->getLeftChild());
}

// e op c, e not a constant; "-" and "/" need a number to negate or invert.
bool hasConstantOnTheRight(const ExpressionNode* k) {
    // x + 3 and x * 3 qualify, but 3 + x does not, since its left operand is constant. x - c and x
    // / c qualify only when c is a number rather than another kind of constant.
    const OperatorNode* op = basicArithmetic(k);
    if (!op || isConstantValue(op->getLeftChild()) || !isConstantValue(op->getRightChild())) {
        return false;
    }
    return op->getCode() == PLUS || op->getCode() == MULTIPLY || isNumericConstant(op->getRightChild());
}

// 1 * e
bool isTimesOne(const ExpressionNode* k) {
    // Only a 1 on the left is matched. x * 1 has a constant on the right, so rule 5 or 6 finds it
    // first.
    const OperatorNode* op = withCode(k, MULTIPLY);
    return op && op->binaryPrecondition() && isMultiplicativeIdentity(op->getLeftChild());
}

// 0 + e
bool isZeroPlus(const ExpressionNode* k) {
    // Likewise x + 0 is caught earlier by rule 5 or 6. Here the zero must be the left operand and
    // the binary precondition must hold.
    const OperatorNode* op = withCode(k, PLUS);
    return op && op->binaryPrecondition() && isAdditiveIdentity(op->getLeftChild());
}

// 0 * e or 0 / e
bool isZeroTimes(const ExpressionNode* k) {
    // 0 / x has a constant on the left and is neither foldable, a product nor a sum, so rules 3 to
    // 10 pass it by and rule 11 or 12 takes it.
    const OperatorNode* op = basicArithmetic(k);
    return op && (op->getCode() == MULTIPLY || op->getCode() == DIVIDE) && isAdditiveIdentity(op->getLeftChild());
}

// c1 op1 (c2 op2 e), both additive or both multiplicative
bool hasCombinableConstants(const ExpressionNode* k) {
    // Example: 2 * (3 * x) matches. No earlier rule does, because its left operand 2 is a
    // constant, its right operand is not a number, and 2 is neither one nor zero.
    const OperatorNode* op = basicArithmetic(k);
    const OperatorNode* inner = op ? basicArithmetic(op->getRightChild()) : nullptr;
    return inner && compatiblePair(op->getCode(), inner->getCode()) && isNumericConstant(op->getLeftChild()) &&
           isNumericConstant(inner->getLeftChild());
}

// Narrows basicArithmetic to + and -, the sums a factor can be distributed over.
bool isSumOrDifference(const ExpressionNode* node) {
    const OperatorNode* op = basicArithmetic(node);
    return op && (op->getCode() == PLUS || op->getCode() == MINUS);
}

// (a ± b) * c or (a ± b) / c
bool distributesOverLeftOperand(const ExpressionNode* k) {
    // (a + b) * 2 and (a - b) / k match with k any constant value, not only a number. (a * b) * 2
    // does not.
    const OperatorNode* op = basicArithmetic(k);
    return op && (op->getCode() == MULTIPLY || op->getCode() == DIVIDE) && isSumOrDifference(op->getLeftChild()) &&
           isConstantValue(op->getRightChild());
}

// c * (a ± b)
bool distributesOverRightOperand(const ExpressionNode* k) {
    // 2 * (a - b) matches. There is no division form, since c / (a - b) does not split into a sum
    // of quotients.
    const OperatorNode* op = withCode(k, MULTIPLY);
    return op && isConstantValue(op->getLeftChild()) && isSumOrDifference(op->getRightChild());
}

// c * x
const OperatorNode* scaledVariable(const ExpressionNode* node) {
    // Returns the product itself so the caller can read x as its right child. 3 * x yields it,
    // while x * 3 yields null.
    const OperatorNode* op = withCode(node, MULTIPLY);
    return op && isNumericConstant(op->getLeftChild()) && variableOf(op->getRightChild()) ? op : nullptr;
}

// (c1 * x) ± (c2 * x)
bool hasCombinableVariableCoefficients(const ExpressionNode* k) {
    // 2 * x + 5 * x matches. 2 * x + 5 * y does not, and neither does x + 5 * x, since each term
    // needs a numeric factor on its left.
    if (!isSumOrDifference(k)) {
        return false;
    }
    // isSumOrDifference already proved k is an operator, so these asOperator calls give non-null
    // nodes.
    const OperatorNode* first = scaledVariable(asOperator(k)->getLeftChild());
    const OperatorNode* second = scaledVariable(asOperator(k)->getRightChild());
    return first && second && sameVariable(first->getRightChild(), second->getRightChild());
}

// (e inv(op) y) op x, x and y of one variable
bool cancelsVariable(const ExpressionNode* k, bool eMustBeOperator) {
    // (e * x) / x and (e + x) - x match: the inner operator is the inverse of the outer, and both
    // name one variable.
    const OperatorNode* op = basicArithmetic(k);
    const OperatorNode* inner = op ? withCode(op->getLeftChild(), arithmeticInverse(op->getCode())) : nullptr;
    // With eMustBeOperator set, e must itself be an operator node, so (y * x) / x with y a plain
    // variable is rejected.
    return inner && inner->binaryPrecondition() && sameVariable(inner->getRightChild(), op->getRightChild()) &&
           (!eMustBeOperator || inner->getLeftChild()->isOperator());
}

// Every rule class has this form: a fixed number for the base constructor, a condition on one
// child of n, and an action delegating to TreeSurgeon.
class EliminateUnaryPlusLeft : public SimplifyingRewriteRule {
public:
    EliminateUnaryPlusLeft() : SimplifyingRewriteRule(1) {}
    // n's own operator is irrelevant; only its left child is tested here, and rule 2 tests the
    // right child.
    bool condition(const OperatorNode& n) const override { return isUnaryPlus(n.getLeftChild()); }
    void action(OperatorNode& n, Bindings& b) const override { TreeSurgeon(n, b).eliminateUnaryPlusLeft(); }
};

class EliminateUnaryPlusRight : public SimplifyingRewriteRule {
public:
    EliminateUnaryPlusRight() : SimplifyingRewriteRule(2) {}
    bool condition(const OperatorNode& n) const override { return isUnaryPlus(n.getRightChild()); }
    void action(OperatorNode& n, Bindings& b) const override { TreeSurgeon(n, b).eliminateUnaryPlusRight(); }
};

class OperatorOnConstantsLeft : public SimplifyingRewriteRule {
public:
    OperatorOnConstantsLeft() : SimplifyingRewriteRule(3) {}
    bool condition(const OperatorNode& n) const override { return isFoldable(n.getLeftChild()); }
    void action(OperatorNode& n, Bindings& b) const override { TreeSurgeon(n, b).operatorOnConstantsLeft(); }
};

class OperatorOnConstantsRight : public SimplifyingRewriteRule {
public:
    OperatorOnConstantsRight() : SimplifyingRewriteRule(4) {}
    bool condition(const OperatorNode& n) const override { return isFoldable(n.getRightChild()); }
    void action(OperatorNode& n, Bindings& b) const override { TreeSurgeon(n, b).operatorOnConstantsRight(); }
};

class MoveConstantLeft : public SimplifyingRewriteRule {
public:
    MoveConstantLeft() : SimplifyingRewriteRule(5) {}
    bool condition(const OperatorNode& n) const override { return hasConstantOnTheRight(n.getLeftChild()); }
    void action(OperatorNode& n, Bindings& b) const override { TreeSurgeon(n, b).moveConstantLeft(); }
};

class MoveConstantRight : public SimplifyingRewriteRule {
public:
    MoveConstantRight() : SimplifyingRewriteRule(6) {}
    bool condition(const OperatorNode& n) const override { return hasConstantOnTheRight(n.getRightChild()); }
    void action(OperatorNode& n, Bindings& b) const override { TreeSurgeon(n, b).moveConstantRight(); }
};

class MultiplyByIdentityLeft : public SimplifyingRewriteRule {
public:
    MultiplyByIdentityLeft() : SimplifyingRewriteRule(7) {}
    bool condition(const OperatorNode& n) const override { return isTimesOne(n.getLeftChild()); }
    void action(OperatorNode& n, Bindings& b) const override { TreeSurgeon(n, b).multiplyByIdentityLeft(); }
};

class MultiplyByIdentityRight : public SimplifyingRewriteRule {
public:
    MultiplyByIdentityRight() : SimplifyingRewriteRule(8) {}
    bool condition(const OperatorNode& n) const override { return isTimesOne(n.getRightChild()); }
    void action(OperatorNode& n, Bindings& b) const override { TreeSurgeon(n, b).multiplyByIdentityRight(); }
};

class AddWithIdentityLeft : public SimplifyingRewriteRule {
public:
    AddWithIdentityLeft() : SimplifyingRewriteRule(9) {}
    bool condition(const OperatorNode& n) const override { return isZeroPlus(n.getLeftChild()); }
    void action(OperatorNode& n, Bindings& b) const override { TreeSurgeon(n, b).addWithIdentityLeft(); }
};

class AddWithIdentityRight : public SimplifyingRewriteRule {
public:
    AddWithIdentityRight() : SimplifyingRewriteRule(10) {}
    bool condition(const OperatorNode& n) const override { return isZeroPlus(n.getRightChild()); }
    void action(OperatorNode& n, Bindings& b) const override { TreeSurgeon(n, b).addWithIdentityRight(); }
};

// Because rule 3 precedes this one, a left child 0 * 5 is folded by rule 3 instead of being taken
// here.
class MultiplyByAdditiveIdentityLeft : public SimplifyingRewriteRule {
public:
    MultiplyByAdditiveIdentityLeft() : SimplifyingRewriteRule(11) {}
    bool condition(const OperatorNode& n) const override { return isZeroTimes(n.getLeftChild()); }
    void action(OperatorNode& n, Bindings& b) const override { TreeSurgeon(n, b).multiplyByAdditiveIdentityLeft(); }
};

class MultiplyByAdditiveIdentityRight : public SimplifyingRewriteRule {
public:
    MultiplyByAdditiveIdentityRight() : SimplifyingRewriteRule(12) {}
    bool condition(const OperatorNode& n) const override { return isZeroTimes(n.getRightChild()); }
    void action(OperatorNode& n, Bindings& b) const override { TreeSurgeon(n, b).multiplyByAdditiveIdentityRight(); }
};

class CombineConstantsLeft : public SimplifyingRewriteRule {
public:
    CombineConstantsLeft() : SimplifyingRewriteRule(13) {}
    bool condition(const OperatorNode& n) const override { return hasCombinableConstants(n.getLeftChild()); }
    void action(OperatorNode& n, Bindings& b) const override { TreeSurgeon(n, b).combineConstantsLeft(); }
};

class CombineConstantsRight : public SimplifyingRewriteRule {
public:
    CombineConstantsRight() : SimplifyingRewriteRule(14) {}
    bool condition(const OperatorNode& n) const override { return hasCombinableConstants(n.getRightChild()); }
    void action(OperatorNode& n, Bindings& b) const override { TreeSurgeon(n, b).combineConstantsRight(); }
};

// Numbers 15 and 16 both test the left child and 17 and 18 the right, so both left-child
// distribution shapes are tried before either right-child one.
class DistributiveLawLeftLeft : public SimplifyingRewriteRule {
public:
    DistributiveLawLeftLeft() : SimplifyingRewriteRule(15) {}
    bool condition(const OperatorNode& n) const override { return distributesOverLeftOperand(n.getLeftChild()); }
    void action(OperatorNode& n, Bindings& b) const override { TreeSurgeon(n, b).distributiveLawLeftLeft(); }
};

class DistributiveLawLeftRight : public SimplifyingRewriteRule {
public:
    DistributiveLawLeftRight() : SimplifyingRewriteRule(16) {}
    bool condition(const OperatorNode& n) const override { return distributesOverRightOperand(n.getLeftChild()); }
    void action(OperatorNode& n, Bindings& b) const override { TreeSurgeon(n, b).distributiveLawLeftRight(); }
};

class DistributiveLawRightLeft : public SimplifyingRewriteRule {
public:
    DistributiveLawRightLeft() : SimplifyingRewriteRule(17) {}
    bool condition(const OperatorNode& n) const override { return distributesOverLeftOperand(n.getRightChild()); }
    void action(OperatorNode& n, Bindings& b) const override { TreeSurgeon(n, b).distributiveLawRightLeft(); }
};

class DistributiveLawRightRight : public SimplifyingRewriteRule {
public:
    DistributiveLawRightRight() : SimplifyingRewriteRule(18) {}
    bool condition(const OperatorNode& n) const override { return distributesOverRightOperand(n.getRightChild()); }
    void action(OperatorNode& n, Bindings& b) const override { TreeSurgeon(n, b).distributiveLawRightRight(); }
};

// A left child 2 * x + 5 * x passes rules 1 to 18, having no constant operand and pairing a sum
// with inner products, and is first matched here.
class CombineVariableCoefficientsLeft : public SimplifyingRewriteRule {
public:
    CombineVariableCoefficientsLeft() : SimplifyingRewriteRule(19) {}
    bool condition(const OperatorNode& n) const override { return hasCombinableVariableCoefficients(n.getLeftChild()); }
    void action(OperatorNode& n, Bindings& b) const override { TreeSurgeon(n, b).combineVariableCoefficientsLeft(); }
};

class CombineVariableCoefficientsRight : public SimplifyingRewriteRule {
public:
    CombineVariableCoefficientsRight() : SimplifyingRewriteRule(20) {}
    bool condition(const OperatorNode& n) const override {
        return hasCombinableVariableCoefficients(n.getRightChild());
    }
    void action(OperatorNode& n, Bindings& b) const override { TreeSurgeon(n, b).combineVariableCoefficientsRight(); }
};

// Passing false lets e be a plain variable or constant. Rule 22 passes true and so demands an
// operator.
class MultiplyDivideVariableLeft : public SimplifyingRewriteRule {
public:
    MultiplyDivideVariableLeft() : SimplifyingRewriteRule(21) {}
    bool condition(const OperatorNode& n) const override { return cancelsVariable(n.getLeftChild(), false); }
    void action(OperatorNode& n, Bindings& b) const override { TreeSurgeon(n, b).multiplyDivideVariableLeft(); }
};

class MultiplyDivideVariableRight : public SimplifyingRewriteRule {
public:
    MultiplyDivideVariableRight() : SimplifyingRewriteRule(22) {}
    bool condition(const OperatorNode& n) const override { return cancelsVariable(n.getRightChild(), true); }
    void action(OperatorNode& n, Bindings& b) const override { TreeSurgeon(n, b).multiplyDivideVariableRight(); }
};

// The one instance of each rule; each files itself at its position in the table.
const EliminateUnaryPlusLeft eliminateUnaryPlusLeft;
const EliminateUnaryPlusRight eliminateUnaryPlusRight;
const OperatorOnConstantsLeft operatorOnConstantsLeft;
const OperatorOnConstantsRight operatorOnConstantsRight;
const MoveConstantLeft moveConstantLeft;
const MoveConstantRight moveConstantRight;
const MultiplyByIdentityLeft multiplyByIdentityLeft;
const MultiplyByIdentityRight multiplyByIdentityRight;
const AddWithIdentityLeft addWithIdentityLeft;
const AddWithIdentityRight addWithIdentityRight;
const MultiplyByAdditiveIdentityLeft multiplyByAdditiveIdentityLeft;
const MultiplyByAdditiveIdentityRight multiplyByAdditiveIdentityRight;
const CombineConstantsLeft combineConstantsLeft;
const CombineConstantsRight combineConstantsRight;
const DistributiveLawLeftLeft distributiveLawLeftLeft;
const DistributiveLawLeftRight distributiveLawLeftRight;
const DistributiveLawRightLeft distributiveLawRightLeft;
const DistributiveLawRightRight distributiveLawRightRight;
const CombineVariableCoefficientsLeft combineVariableCoefficientsLeft;
const CombineVariableCoefficientsRight combineVariableCoefficientsRight;
const MultiplyDivideVariableLeft multiplyDivideVariableLeft;
// firstApplying reads each slot up to a match, so it relies on all 22 of these objects having been
// constructed before it is first called.
const MultiplyDivideVariableRight multiplyDivideVariableRight;

} // namespace

} // namespace VexoEquationSolver_Impl

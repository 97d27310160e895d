#include "filters/TreeSurgeon.h"

#include "filters/TreeShape.h"
#include "values/ConstantOperandNode.h"
#include "values/OperatorNode.h"
#include "values/TreeSearch.h"
#include "values/VariableOperandNode.h"

namespace VexoEquationSolver_Impl {

using namespace VexoExpressionTreeNodes_Impl;
using VexoExpressionTreeNodes::VariableOperandNode;
using Tree = std::unique_ptr<ExpressionNode>;

namespace {

OperatorNode& op(ExpressionNode& node) { return static_cast<OperatorNode&>(node); }
const OperatorNode& op(const ExpressionNode& node) { return static_cast<const OperatorNode&>(node); }

// Detaches a child; the caller owns it from now on.
Tree take(OperatorNode& parent, bool left) {
    ExpressionNode* child = left ? parent.getLeftChild() : parent.getRightChild();
    if (left) {
        parent.setLeftChild(nullptr);
    } else {
        parent.setRightChild(nullptr);
    }
    return Tree(child);
}

// The slot must be empty: a child still there would be lost.
void put(OperatorNode& parent, bool left, Tree child) {
    if (left) {
        parent.setLeftChild(child.release());
    } else {
        parent.setRightChild(child.release());
    }
}

Tree make(OperatorCode code, Tree left, Tree right = nullptr) {
    ExpressionNode* l = left.release();
    ExpressionNode* r = right.release();
    return std::make_unique<OperatorNode>(code, l, r, false);
}

Tree constant(double magnitude) { return std::make_unique<ConstantOperandNode>(magnitude); }

Tree cloneOf(const ExpressionNode& node) { return Tree(node.clone()); }

bool positive(OperatorCode code) { return code == PLUS || code == MULTIPLY; }

// For L = A op B with the free part A to be moved: the side that isolates B, given R.
// "+": R - A; "-": A - R; "*": R / A; "/": A / R.
Tree isolateSecond(OperatorCode code, Tree a, Tree r) {
    return positive(code) ? make(arithmeticInverse(code), std::move(r), std::move(a))
                          : make(code, std::move(a), std::move(r));
}

// The left side of an equation, an operation op1 one of whose operands is an
// operation op2 (the inner one), taken apart: the two codes and the three operands.
struct NestedLeft {
    OperatorCode op1;
    OperatorCode op2;
    Tree other;  // op1's operand that is not the inner operation
    Tree first;  // the inner operation's left operand
    Tree second; // and its right one
};

NestedLeft takeNestedLeft(OperatorNode& root, bool innerOnLeft) {
    Tree l = take(root, true);
    Tree inner = take(op(*l), innerOnLeft);
    Tree other = take(op(*l), !innerOnLeft);
    Tree first = take(op(*inner), true);
    Tree second = take(op(*inner), false);
    return {op(*l).getCode(), op(*inner).getCode(), std::move(other), std::move(first), std::move(second)};
}

} // namespace

TreeSurgeon::TreeSurgeon(OperatorNode& node, VexoSystemModel::Bindings& bindings)
    : m_node(node), m_bindings(bindings) {}

// L = A op1 (B op2 C) becomes (A op1 B) op' C, op' = op2 after "+" or "*" and inv(op2) otherwise.
void TreeSurgeon::combineVariableExpressions1() {
    auto [op1, op2, a, b, c] = takeNestedLeft(m_node, false);
    const OperatorCode outer = positive(op1) ? op2 : arithmeticInverse(op2);
    put(m_node, true, make(outer, make(op1, std::move(a), std::move(b)), std::move(c)));
}

// L = A op1 (B op2 C) becomes (A op' C) op1 B, op' = op1 before "+" or "*" and inv(op1) otherwise.
void TreeSurgeon::combineVariableExpressions2() {
    auto [op1, op2, a, b, c] = takeNestedLeft(m_node, false);
    const OperatorCode first = positive(op2) ? op1 : arithmeticInverse(op1);
    put(m_node, true, make(op1, make(first, std::move(a), std::move(c)), std::move(b)));
}

// L = (A op2 C) op1 B becomes (A op1 B) op2 C.
void TreeSurgeon::combineVariableExpressions3() {
    auto [op1, op2, b, a, c] = takeNestedLeft(m_node, true);
    put(m_node, true, make(op2, make(op1, std::move(a), std::move(b)), std::move(c)));
}

// L = (C op2 A) op1 B: "-","-" gives C - (A + B) and "/","/" C / (A * B); "+","+" and "*","*"
// give (B op1 A) op1 C; a mixed pair gives (A op1 B) op2 C after "+" or "*", else (B op2 A) inv(op2) C.
void TreeSurgeon::combineVariableExpressions4() {
    auto [op1, op2, b, c, a] = takeNestedLeft(m_node, true);
    if (op1 == op2 && !positive(op1)) {
        put(m_node, true, make(op1, std::move(c), make(arithmeticInverse(op1), std::move(a), std::move(b))));
    } else if (op1 == op2) {
        put(m_node, true, make(op1, make(op1, std::move(b), std::move(a)), std::move(c)));
    } else if (positive(op2)) {
        put(m_node, true, make(op2, make(op1, std::move(a), std::move(b)), std::move(c)));
    } else {
        put(m_node, true, make(arithmeticInverse(op2), make(op2, std::move(b), std::move(a)), std::move(c)));
    }
}

// (A / x) = R becomes (A - (R * x)) = 0.
void TreeSurgeon::divideByVariable() {
    Tree l = take(m_node, true);
    Tree r = take(m_node, false);
    Tree a = take(op(*l), true);
    Tree x = take(op(*l), false);
    put(m_node, true, make(MINUS, std::move(a), make(MULTIPLY, std::move(r), std::move(x))));
    put(m_node, false, constant(0.0));
}

// L = A op B becomes (L inv(op) B) = A.
void TreeSurgeon::moveVariableRightToLeft1() {
    Tree l = take(m_node, true);
    Tree r = take(m_node, false);
    const OperatorCode code = op(*r).getCode();
    Tree a = take(op(*r), true);
    Tree b = take(op(*r), false);
    put(m_node, true, make(arithmeticInverse(code), std::move(l), std::move(b)));
    put(m_node, false, std::move(a));
}

// L = A op B becomes X = B with X = L - A, A - L, L / A, A / L.
void TreeSurgeon::moveVariableRightToLeft2() {
    Tree l = take(m_node, true);
    Tree r = take(m_node, false);
    const OperatorCode code = op(*r).getCode();
    Tree a = take(op(*r), true);
    Tree b = take(op(*r), false);
    put(m_node, true, isolateSecond(code, std::move(a), std::move(l)));
    put(m_node, false, std::move(b));
}

// A op B = R becomes B = Y with Y = R - A, A - R, R / A, A / R.
void TreeSurgeon::moveNonVariableLeftToRight1() {
    Tree l = take(m_node, true);
    Tree r = take(m_node, false);
    const OperatorCode code = op(*l).getCode();
    Tree a = take(op(*l), true);
    Tree b = take(op(*l), false);
    put(m_node, true, std::move(b));
    put(m_node, false, isolateSecond(code, std::move(a), std::move(r)));
}

// A op B = R becomes A = (R inv(op) B).
void TreeSurgeon::moveNonVariableLeftToRight2() {
    Tree l = take(m_node, true);
    Tree r = take(m_node, false);
    const OperatorCode code = op(*l).getCode();
    Tree a = take(op(*l), true);
    Tree b = take(op(*l), false);
    put(m_node, true, std::move(a));
    put(m_node, false, make(arithmeticInverse(code), std::move(r), std::move(b)));
}

// The binary form is that of moveNonVariableLeftToRight2; op A = R becomes A = inv(op) R.
void TreeSurgeon::moveNonVariableRight() {
    if (op(*m_node.getLeftChild()).binaryPrecondition()) {
        moveNonVariableLeftToRight2();
        return;
    }
    Tree l = take(m_node, true);
    Tree r = take(m_node, false);
    const OperatorCode code = op(*l).getCode();
    put(m_node, true, take(op(*l), true));
    put(m_node, false, make(inverseOf(code), std::move(r)));
}

// x + x becomes 2 * x, x - x becomes 0 and x / x becomes 1.
void TreeSurgeon::binaryOperationOnSameVariable(bool left) {
    Tree side = take(m_node, left);
    const OperatorCode code = op(*side).getCode();
    if (code == PLUS) {
        put(m_node, left, make(MULTIPLY, constant(2.0), take(op(*side), true)));
    } else {
        put(m_node, left, constant(code == MINUS ? 0.0 : 1.0));
    }
}

// x ± (x * C) or x ± (C * x) becomes x * (1 ± C).
void TreeSurgeon::combineCoefficients(bool constantFirst) {
    Tree l = take(m_node, true);
    const OperatorCode code = op(*l).getCode();
    Tree x = take(op(*l), true);
    Tree product = take(op(*l), false);
    Tree c = take(op(*product), constantFirst);
    put(m_node, true, make(MULTIPLY, std::move(x), make(code, constant(1.0), std::move(c))));
}

void TreeSurgeon::swapChildren() {
    Tree l = take(m_node, true);
    Tree r = take(m_node, false);
    put(m_node, true, std::move(r));
    put(m_node, false, std::move(l));
}

void TreeSurgeon::replaceVariable(const VexoSystemModel::Variable& w, const ExpressionNode& replacement) {
    while (const VariableOperandNode* found = VexoExpressionTreeNodes::findVariableNode(m_node, w)) {
        OperatorNode& parent = *found->getParent();
        const bool left = parent.getLeftChild() == found;
        take(parent, left);
        put(parent, left, cloneOf(replacement));
    }
}

void TreeSurgeon::operateWithVariable(OperatorCode code, const VexoSystemModel::Variable& w) {
    multiplyTerms(m_node, true, code, w);
    multiplyTerms(m_node, false, code, w);
}

// Sums and differences are entered, so every term is multiplied or divided by itself.
void TreeSurgeon::multiplyTerms(OperatorNode& parent, bool left, OperatorCode code,
                                const VexoSystemModel::Variable& w) {
    ExpressionNode* side = left ? parent.getLeftChild() : parent.getRightChild();
    if (side == nullptr) {
        return;
    }
    if (withCode(side, PLUS) != nullptr || withCode(side, MINUS) != nullptr) {
        multiplyTerms(op(*side), true, code, w);
        multiplyTerms(op(*side), false, code, w);
        return;
    }
    Tree term = take(parent, left);
    put(parent, left, make(code, std::move(term), std::make_unique<VariableOperandNode>(w)));
}

void TreeSurgeon::eliminateUnaryPlus(bool left) {
    Tree k = take(m_node, left);
    put(m_node, left, take(op(*k), true));
}

void TreeSurgeon::operatorOnConstants(bool left) {
    Tree k = take(m_node, left);
    const OperatorNode& folded = op(*k);
    if (folded.binaryPrecondition()) {
        put(m_node, left, computeNewConstant(folded.getCode(), *folded.getLeftChild(), *folded.getRightChild()));
    } else {
        put(m_node, left, computeNewConstant(folded.getCode(), *folded.getLeftChild()));
    }
}

// e + c: c + e; e - c: (-c) + e; e * c: c * e; e / c: (1/c) * e.
void TreeSurgeon::moveConstant(bool left) {
    Tree k = take(m_node, left);
    const OperatorCode code = op(*k).getCode();
    Tree e = take(op(*k), true);
    Tree c = take(op(*k), false);
    if (code == MINUS) {
        c = computeNewConstant(UNARY_MINUS, *c);
    } else if (code == DIVIDE) {
        c = reciprocalConstant(*c);
    }
    put(m_node, left, make(positive(code) ? code : arithmeticInverse(code), std::move(c), std::move(e)));
}

// 1 * e and 0 + e become e.
void TreeSurgeon::keepRightOperand(bool left) {
    Tree k = take(m_node, left);
    put(m_node, left, take(op(*k), false));
}

void TreeSurgeon::replaceByZero(bool left) {
    take(m_node, left);
    put(m_node, left, constant(0.0));
}

// c1 op1 (c2 op2 e) becomes (c1 op1 c2) op e: op is "+" or "*" when op1 = op2, else "-" or "/".
void TreeSurgeon::combineConstants(bool left) {
    Tree k = take(m_node, left);
    const OperatorCode op1 = op(*k).getCode();
    Tree c1 = take(op(*k), true);
    Tree inner = take(op(*k), false);
    const OperatorCode op2 = op(*inner).getCode();
    Tree c2 = take(op(*inner), true);
    Tree e = take(op(*inner), false);
    const bool additive = op1 == PLUS || op1 == MINUS;
    const OperatorCode outer = op1 == op2 ? (additive ? PLUS : MULTIPLY) : (additive ? MINUS : DIVIDE);
    put(m_node, left, make(outer, computeNewConstant(op1, *c1, *c2), std::move(e)));
}

// (a ± b) op c becomes (a op c) ± (b op c).
void TreeSurgeon::distributeOverLeftOperand(bool left) {
    Tree k = take(m_node, left);
    const OperatorNode& product = op(*k);
    const OperatorNode& sum = op(*product.getLeftChild());
    const ExpressionNode& c = *product.getRightChild();
    const OperatorCode code = product.getCode();
    put(m_node, left,
        make(sum.getCode(), make(code, cloneOf(*sum.getLeftChild()), cloneOf(c)),
             make(code, cloneOf(*sum.getRightChild()), cloneOf(c))));
}

// c * (a ± b) becomes (c * a) ± (c * b).
void TreeSurgeon::distributeOverRightOperand(bool left) {
    Tree k = take(m_node, left);
    const OperatorNode& product = op(*k);
    const ExpressionNode& c = *product.getLeftChild();
    const OperatorNode& sum = op(*product.getRightChild());
    put(m_node, left,
        make(sum.getCode(), make(MULTIPLY, cloneOf(c), cloneOf(*sum.getLeftChild())),
             make(MULTIPLY, cloneOf(c), cloneOf(*sum.getRightChild()))));
}

// (c1 * x) ± (c2 * x) becomes (c1 ± c2) * x.
void TreeSurgeon::combineVariableCoefficients(bool left) {
    Tree k = take(m_node, left);
    OperatorNode& sum = op(*k);
    const OperatorNode& first = op(*sum.getLeftChild());
    const OperatorNode& second = op(*sum.getRightChild());
    Tree coefficient = computeNewConstant(sum.getCode(), *first.getLeftChild(), *second.getLeftChild());
    put(m_node, left, make(MULTIPLY, std::move(coefficient), take(op(*sum.getLeftChild()), false)));
}

// (e inv(op) y) op x becomes e.
void TreeSurgeon::cancelVariable(bool left) {
    Tree k = take(m_node, left);
    put(m_node, left, take(op(*op(*k).getLeftChild()), true));
}

} // namespace VexoEquationSolver_Impl

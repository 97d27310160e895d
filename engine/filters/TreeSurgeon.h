/*
 * Declares the tree surgeon, which a caller builds on one operator node and then drives by calling
 * the method named for a rule whose condition has already been checked. The solving rules rewrite
 * the node as the root of an equation. The simplifying rules rebuild its left or right child, and
 * most of them forward to one private routine with a side flag. Several public names share one
 * rewrite, so a single routine must cover each shape they are used for. The node is referenced,
 * not owned, and is changed in place.
 */
#pragma once

#include <memory>

#include "values/OperatorCode.h"

namespace VexoExpressionTreeNodes {
class ExpressionNode;
class OperatorNode;
} // namespace VexoExpressionTreeNodes

namespace VexoSystemModel {
class Bindings;
class Variable;
} // namespace VexoSystemModel

namespace VexoEquationSolver_Impl {

// Does the rewrite of one rule on the node it holds. Subtrees that stay are moved, not copied;
// nodes taken out are destroyed. Each operation assumes its rule's condition holds.
class TreeSurgeon {
public:
    // Both references are kept, so node and bindings must outlive the surgeon.
    TreeSurgeon(VexoExpressionTreeNodes::OperatorNode& node, VexoSystemModel::Bindings& bindings);

    // Solving rules (the node is the root of an equation).
    void combineVariableExpressions1();
    void combineVariableExpressions2();
    void combineVariableExpressions3();
    void combineVariableExpressions4();
    // Example: (x + 1) / x = 3 becomes (x + 1) - 3 * x = 0, which brings the unknown out of the
    // divisor.
    void divideByVariable();
    void moveVariableRightToLeft1();
    void moveVariableRightToLeft2();
    void moveNonVariableLeftToRight1();
    void moveNonVariableLeftToRight2();
    // Only the sides are exchanged, so 3 = x becomes x = 3.
    void moveVariableLeftCommutative() { swapChildren(); }
    void moveNonVariableRight();
    // These four share one rewrite, which picks the isolating side from the operator: 2 - x = 5
    // becomes x = 2 - 5, and 2 * x = 6 becomes x = 6 / 2.
    void moveVariableLeftPlus() { moveNonVariableLeftToRight1(); }
    void moveVariableLeftMinus() { moveNonVariableLeftToRight1(); }
    void moveVariableLeftTimes() { moveNonVariableLeftToRight1(); }
    void moveVariableLeftDivide() { moveNonVariableLeftToRight1(); }
    // A unary left side is stripped and its inverse is applied to the right side; a binary left
    // side is handed to moveNonVariableLeftToRight2.
    void moveUnaryMinus() { moveNonVariableRight(); }
    // Rewrites the equation's left side: x + x becomes 2 * x, and x - x becomes 0; any other code
    // gives the constant 1.
    void binaryOperationOnSameVariableLeft() { binaryOperationOnSameVariable(true); }
    // The constant is read as the product's right operand: x - (x * 2) becomes x * (1 - 2).
    void combineCoefficients1() { combineCoefficients(false); }
    // The constant is read as the product's left operand: x + (3 * x) becomes x * (1 + 3).
    void combineCoefficients2() { combineCoefficients(true); }
    void binaryOperationOnSameVariableRight() { binaryOperationOnSameVariable(false); }

    // Simplifying rules (each rewrites the left or the right child).
    void eliminateUnaryPlusLeft() { eliminateUnaryPlus(true); }
    void eliminateUnaryPlusRight() { eliminateUnaryPlus(false); }
    void operatorOnConstantsLeft() { operatorOnConstants(true); }
    void operatorOnConstantsRight() { operatorOnConstants(false); }
    void moveConstantLeft() { moveConstant(true); }
    void moveConstantRight() { moveConstant(false); }
    // The identity must be the left operand, because the right one is kept: 1 * y becomes y and 0
    // + y becomes y.
    void multiplyByIdentityLeft() { keepRightOperand(true); }
    void multiplyByIdentityRight() { keepRightOperand(false); }
    void addWithIdentityLeft() { keepRightOperand(true); }
    void addWithIdentityRight() { keepRightOperand(false); }
    // The whole child is replaced by the constant 0, so 0 * y becomes 0 no matter what y is.
    void multiplyByAdditiveIdentityLeft() { replaceByZero(true); }
    void multiplyByAdditiveIdentityRight() { replaceByZero(false); }
    void combineConstantsLeft() { combineConstants(true); }
    void combineConstantsRight() { combineConstants(false); }
    // The first word names the rewritten child and the second names which operand of the product
    // holds the sum. The left-operand form uses the product's own code, so (a + b) / c is
    // distributed as well; the right-operand form always multiplies.
    void distributiveLawLeftLeft() { distributeOverLeftOperand(true); }
    void distributiveLawLeftRight() { distributeOverRightOperand(true); }
    void distributiveLawRightLeft() { distributeOverLeftOperand(false); }
    void distributiveLawRightRight() { distributeOverRightOperand(false); }
    void combineVariableCoefficientsLeft() { combineVariableCoefficients(true); }
    void combineVariableCoefficientsRight() { combineVariableCoefficients(false); }
    // Keeps the inner left operand: (y / u) * u becomes y.
    void multiplyDivideVariableLeft() { cancelVariable(true); }
    void multiplyDivideVariableRight() { cancelVariable(false); }

    void swapChildren();
    // Replaces every operand of w by a clone of replacement.
    void replaceVariable(const VexoSystemModel::Variable& w,
                         const VexoExpressionTreeNodes::ExpressionNode& replacement);
    // Multiplies or divides both sides of the equation by w, term by term.
    void operateWithVariable(VexoExpressionTreeNodes_Impl::OperatorCode op, const VexoSystemModel::Variable& w);

private:
    using Tree = std::unique_ptr<VexoExpressionTreeNodes::ExpressionNode>;

    void binaryOperationOnSameVariable(bool left);
    void combineCoefficients(bool constantFirst);
    void eliminateUnaryPlus(bool left);
    void operatorOnConstants(bool left);
    void moveConstant(bool left);
    void keepRightOperand(bool left);
    void replaceByZero(bool left);
    void combineConstants(bool left);
    void distributeOverLeftOperand(bool left);
    void distributeOverRightOperand(bool left);
    void combineVariableCoefficients(bool left);
    void cancelVariable(bool left);
    // Recurses through every PLUS and MINUS node, so each innermost term, and not the whole sum,
    // is wrapped with w.
    static void multiplyTerms(VexoExpressionTreeNodes::OperatorNode& parent, bool left,
                              VexoExpressionTreeNodes_Impl::OperatorCode op, const VexoSystemModel::Variable& w);

    // The node is the rewrite site; its children are replaced in place and nodes taken out are
    // destroyed.
    VexoExpressionTreeNodes::OperatorNode& m_node;
    VexoSystemModel::Bindings& m_bindings;
};

} // namespace VexoEquationSolver_Impl

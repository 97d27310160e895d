/*
 * Implements shape tests on expression-tree nodes and the constant folding that the rewrite rules
 * and the tree surgeon share. Each test takes a possibly null node and returns false or null when
 * the shape does not match. The folding functions build fresh ConstantOperandNodes. They fold with
 * plain doubles when every operand is real, and with interval arithmetic otherwise, where a real
 * becomes a point interval. The private helpers isReal, magnitude and interval dereference the
 * constant's value without a check, so callers must first establish that each operand is a numeric
 * constant.
 */
#include "filters/TreeShape.h"

#include "values/ConstantOperandNode.h"
#include "values/Interval.h"
#include "values/IntervalValue.h"
#include "values/OperatorNode.h"
#include "values/RealValue.h"
#include "values/Tolerance.h"
#include "values/TreeSearch.h"
#include "values/VariableOperandNode.h"

namespace VexoEquationSolver_Impl {

using namespace VexoExpressionTreeNodes_Impl;
using VexoUtilities::Interval;

namespace {

// Yields null for a null node and for anything isConstantValue rejects, including variables and
// commands.
const VexoValue::Value* constantValue(const ExpressionNode* node) {
    return isConstantValue(node) ? static_cast<const ConstantOperandNode*>(node)->getValue() : nullptr;
}

// Only a REAL constant can match: an interval constant is rejected even when it is the point
// interval at target.
bool isRealConstantNear(const ExpressionNode* node, double target) {
    const VexoValue::Value* value = constantValue(node);
    return value != nullptr && value->getType() == VexoValue::REAL &&
           VexoUtilities::isEqual(static_cast<const VexoValue::RealValue*>(value)->getMagnitude(), target);
}

// Precondition: node is a constant operand, since constantValue's result is dereferenced
// unchecked.
bool isReal(const ExpressionNode& node) { return constantValue(&node)->getType() == VexoValue::REAL; }

// Needs a constant operand whose value is REAL, or the static cast reads the wrong type.
double magnitude(const ExpressionNode& node) {
    return static_cast<const VexoValue::RealValue*>(constantValue(&node))->getMagnitude();
}

// A real takes part in interval arithmetic as its point interval.
Interval interval(const ExpressionNode& node) {
    // Example: a real 2.5 comes back as the interval [2.5, 2.5].
    const VexoValue::Value* value = constantValue(&node);
    if (value->getType() == VexoValue::REAL) {
        const double m = static_cast<const VexoValue::RealValue*>(value)->getMagnitude();
        return Interval(m, m);
    }
    // Every non-real value is cast to NumericValue, so the node must hold a REAL or an INTERVAL,
    // which isNumericConstant checks.
    return static_cast<const VexoValue::NumericValue*>(value)->getInterval();
}

// For reals and intervals alike.
template <class Number>
Number apply(OperatorCode code, const Number& a, const Number& b) {
    // Any code other than PLUS, MINUS or MULTIPLY falls through to division, so only the four
    // basic codes give a meaningful result; apply(MINUS, 5.0, 2.0) gives 3.0.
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
}

} // namespace

const OperatorNode* asOperator(const ExpressionNode* node) {
    return node != nullptr && node->isOperator() ? static_cast<const OperatorNode*>(node) : nullptr;
}

const OperatorNode* withCode(const ExpressionNode* node, OperatorCode code) {
    const OperatorNode* op = asOperator(node);
    return op != nullptr && op->getCode() == code ? op : nullptr;
}

bool isBasicArithmetic(OperatorCode code) {
    return code == PLUS || code == MINUS || code == MULTIPLY || code == DIVIDE;
}

const OperatorNode* basicArithmetic(const ExpressionNode* node) {
    const OperatorNode* op = asOperator(node);
    return op != nullptr && isBasicArithmetic(op->getCode()) ? op : nullptr;
}

// Only the four basic codes can pair up: PLUS with MINUS gives true, PLUS with MULTIPLY false, and
// two equal codes outside these families give false.
bool compatiblePair(OperatorCode op1, OperatorCode op2) {
    const bool additive = (op1 == PLUS || op1 == MINUS) && (op2 == PLUS || op2 == MINUS);
    const bool multiplicative = (op1 == MULTIPLY || op1 == DIVIDE) && (op2 == MULTIPLY || op2 == DIVIDE);
    return additive || multiplicative;
}

// The operator table pairs "!" with unary "+", which would turn "!b = c" into "b = +c".
OperatorCode inverseOf(OperatorCode code) { return code == NOT ? NOT : arithmeticInverse(code); }

// A null node gives false; the cast to OperandNode is done only after isOperand has held.
bool isConstantValue(const ExpressionNode* node) {
    return node != nullptr && node->isOperand() && !node->isVariable() &&
           !static_cast<const VexoExpressionTreeNodes::OperandNode*>(node)->isCommand();
}

bool isNumericConstant(const ExpressionNode* node) {
    const VexoValue::Value* value = constantValue(node);
    return value != nullptr && (value->getType() == VexoValue::REAL || value->getType() == VexoValue::INTERVAL);
}

// Zero counts only as a REAL constant, so an interval [0, 0] is not an identity here.
bool isAdditiveIdentity(const ExpressionNode* node) { return isRealConstantNear(node, 0.0); }

bool isMultiplicativeIdentity(const ExpressionNode* node) { return isRealConstantNear(node, 1.0); }

const Variable* variableOf(const ExpressionNode* node) {
    return node != nullptr && node->isVariable()
               ? &static_cast<const VexoExpressionTreeNodes::VariableOperandNode*>(node)->getVariable()
               : nullptr;
}

// Compares Variable addresses, so identity of the object decides, not its name; a null or
// non-variable node never matches.
bool isVariableOperandOf(const ExpressionNode* node, const Variable& v) { return variableOf(node) == &v; }

bool sameVariable(const ExpressionNode* a, const ExpressionNode* b) {
    // Checking a first keeps two non-variable nodes, whose variableOf results are both null, from
    // counting as the same.
    return variableOf(a) != nullptr && variableOf(a) == variableOf(b);
}

// A null subtree gives false, so a missing child never reports v.
bool occurs(const ExpressionNode* node, const Variable& v) {
    return node != nullptr && VexoExpressionTreeNodes::findVariableNode(*node, v) != nullptr;
}

// Unlike !occurs, a null subtree is not free: the result is false.
bool isFree(const ExpressionNode* node, const Variable& v) { return node != nullptr && !occurs(node, v); }

std::unique_ptr<ExpressionNode> computeNewConstant(OperatorCode code, const ExpressionNode& a) {
    // Any code but UNARY_MINUS keeps the sign at 1. Example: UNARY_MINUS on the interval [1, 3]
    // multiplies by [-1, -1] and gives [-3, -1].
    const double sign = code == UNARY_MINUS ? -1.0 : 1.0;
    if (isReal(a)) {
        return std::make_unique<ConstantOperandNode>(sign * magnitude(a));
    }
    return std::make_unique<ConstantOperandNode>(interval(a) * Interval(sign, sign));
}

// A real 4 gives 0.25; an interval is divided into the point interval [1, 1].
std::unique_ptr<ExpressionNode> reciprocalConstant(const ExpressionNode& a) {
    if (isReal(a)) {
        return std::make_unique<ConstantOperandNode>(1.0 / magnitude(a));
    }
    return std::make_unique<ConstantOperandNode>(Interval(1.0, 1.0) / interval(a));
}

// Two intervals are folded by interval arithmetic too: the result encloses every combination.
std::unique_ptr<ExpressionNode> computeNewConstant(OperatorCode code, const ExpressionNode& a,
                                                   const ExpressionNode& b) {
    // Mixing kinds goes the interval way: 2 + [1, 3] becomes [2, 2] + [1, 3] = [3, 5].
    if (isReal(a) && isReal(b)) {
        return std::make_unique<ConstantOperandNode>(apply(code, magnitude(a), magnitude(b)));
    }
    return std::make_unique<ConstantOperandNode>(apply(code, interval(a), interval(b)));
}

} // namespace VexoEquationSolver_Impl

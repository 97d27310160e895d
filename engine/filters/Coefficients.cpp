/*
 * Computes linear forms of expression trees with respect to one sought variable. getCoefficients
 * recurses through unary plus and minus and the basic binary operators, combining the children
 * with the Coefficients arithmetic. It reads leaves as the sought variable (1,0,0), any other
 * variable (0,1,0) or a real constant (0,0,c). Any other node gives the null form, which every
 * operator passes on, so one nonlinear node makes the whole tree null.
 */
#include "filters/Coefficients.h"

#include "filters/TreeShape.h"
#include "values/ConstantOperandNode.h"
#include "values/OperatorNode.h"
#include "values/RealValue.h"

namespace VexoEquationSolver_Impl {

using namespace VexoExpressionTreeNodes_Impl;

bool Coefficients::null() const {
    // A form is null only when all three parts equal the maximum; a form with just one part at the
    // maximum is not null.
    return m_a == NULL_COEFFICIENT && m_b == NULL_COEFFICIENT && m_c == NULL_COEFFICIENT;
}

Coefficients Coefficients::operator-() const { return null() ? Coefficients() : scaled(-1.0); }

Coefficients Coefficients::operator+(const Coefficients& other) const {
    if (null() || other.null()) {
        return Coefficients();
    }
    return Coefficients(m_a + other.m_a, m_b + other.m_b, m_c + other.m_c);
}

Coefficients Coefficients::operator-(const Coefficients& other) const { return *this + -other; }

Coefficients Coefficients::operator*(const Coefficients& other) const {
    if (null() || other.null()) {
        return Coefficients();
    }
    // isConstant requires c != 0, so a zero constant never counts as a factor. For example,
    // (0,0,0) * (1,0,0) gives null, not zero.
    if (isConstant()) {
        return other.scaled(m_c);
    }
    return other.isConstant() ? scaled(other.m_c) : Coefficients();
}

Coefficients Coefficients::operator/(const Coefficients& other) const {
    // The divisor must be a non-zero constant. For example, x/2 gives (1,0,0)/(0,0,2) = (0.5,0,0),
    // while x/0 gives null.
    if (null() || !other.isConstant()) {
        return Coefficients();
    }
    return Coefficients(m_a / other.m_c, m_b / other.m_c, m_c / other.m_c);
}

namespace {

Coefficients operandCoefficients(const VexoSystemModel::Variable& v, const ExpressionNode& e) {
    if (const VexoSystemModel::Variable* variable = variableOf(&e)) {
        // Every variable other than v lands in b, so b sums the coefficients of all other
        // variables together.
        return variable == &v ? Coefficients(1.0, 0.0, 0.0) : Coefficients(0.0, 1.0, 0.0);
    }
    if (!isConstantValue(&e)) {
        return Coefficients();
    }
    const VexoValue::Value* value = static_cast<const ConstantOperandNode&>(e).getValue();
    // Only a real-valued constant has a magnitude to use; any other constant type is treated as
    // not linear.
    if (value->getType() != VexoValue::REAL) {
        return Coefficients();
    }
    return Coefficients(0.0, 0.0, static_cast<const VexoValue::RealValue*>(value)->getMagnitude());
}

} // namespace

Coefficients getCoefficients(const VexoSystemModel::Variable& v, const ExpressionNode& e) {
    const OperatorNode* op = asOperator(&e);
    if (op == nullptr) {
        return operandCoefficients(v, e);
    }
    const ExpressionNode* left = op->getLeftChild();
    const ExpressionNode* right = op->getRightChild();
    // An operator node without a left child cannot be read.
    if (left == nullptr) {
        return Coefficients();
    }
    const Coefficients l = getCoefficients(v, *left);
    if (op->getCode() == UNARY_PLUS || op->getCode() == UNARY_MINUS) {
        return op->getCode() == UNARY_PLUS ? l : -l;
    }
    // A missing right child or any code outside basic arithmetic gives null; the right side is not
    // evaluated then.
    if (right == nullptr || !isBasicArithmetic(op->getCode())) {
        return Coefficients();
    }
    const Coefficients r = getCoefficients(v, *right);
    switch (op->getCode()) {
    case PLUS:
        return l + r;
    case MINUS:
        return l - r;
    case MULTIPLY:
        return l * r;
    // Any basic arithmetic code other than plus, minus and multiply is taken as division.
    default:
        return l / r;
    }
}

} // namespace VexoEquationSolver_Impl

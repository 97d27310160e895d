#pragma once

#include <limits>

namespace VexoExpressionTreeNodes {
class ExpressionNode;
} // namespace VexoExpressionTreeNodes

namespace VexoSystemModel {
class Variable;
} // namespace VexoSystemModel

namespace VexoEquationSolver_Impl {

// A linear form: a times the sought variable, plus b times the sum of all other variables, plus c.
// The default value (all three at the largest double) is the null form: "not linear".
class Coefficients {
public:
    static constexpr double NULL_COEFFICIENT = std::numeric_limits<double>::max();

    Coefficients() = default;
    Coefficients(double a, double b, double c) : m_a(a), m_b(b), m_c(c) {}

    double a() const { return m_a; }
    double b() const { return m_b; }
    double c() const { return m_c; }

    bool null() const;
    bool isConstant() const { return m_a == 0.0 && m_b == 0.0 && m_c != 0.0; }
    bool isSoughtVariable() const { return m_a == 1.0 && m_b == 0.0 && m_c == 0.0; }
    bool isUnsoughtVariable() const { return m_a == 0.0 && m_b == 1.0 && m_c == 0.0; }

    // Every operation gives null when an operand is null.
    Coefficients operator-() const;
    Coefficients operator+(const Coefficients& other) const;
    Coefficients operator-(const Coefficients& other) const;
    // Linear only when one factor is a non-zero constant.
    Coefficients operator*(const Coefficients& other) const;
    // Linear only when the divisor is a non-zero constant.
    Coefficients operator/(const Coefficients& other) const;

private:
    Coefficients scaled(double factor) const { return Coefficients(m_a * factor, m_b * factor, m_c * factor); }

    double m_a = NULL_COEFFICIENT;
    double m_b = NULL_COEFFICIENT;
    double m_c = NULL_COEFFICIENT;
};

// The linear form of e with respect to v, or null when e is not linear in its variables.
Coefficients getCoefficients(const VexoSystemModel::Variable& v, const VexoExpressionTreeNodes::ExpressionNode& e);

} // namespace VexoEquationSolver_Impl

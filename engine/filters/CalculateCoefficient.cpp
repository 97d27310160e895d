/*
 * Functor for std::for_each over a variable list. For each variable u it reads both sides of the
 * row's equation as linear forms in u. It then writes (q.a - p.a) / divisor into its row, at the
 * next column.
 */
#include "filters/CalculateCoefficient.h"

#include <stdexcept>

#include "filters/Coefficients.h"
#include "values/OperatorNode.h"

namespace VexoEquationSolver_Impl {

CalculateCoefficient::CalculateCoefficient(const VexoExpressionTreeNodes::OperatorNode& equation, VexoMatrix::Matrix& m,
                                           unsigned row, double divisor)
    : m_equation(equation), m_matrix(m), m_row(row), m_divisor(divisor) {}

void CalculateCoefficient::operator()(const VexoSystemModel::Variable* u) {
    const Coefficients p = getCoefficients(*u, *m_equation.getLeftChild());
    const Coefficients q = getCoefficients(*u, *m_equation.getRightChild());
    if (p.null() || q.null()) {
        throw std::runtime_error("Cannot create state space equation system");
    }
    m_matrix(m_row, m_column) = (q.a() - p.a()) / m_divisor;
    // The column advances after each variable, so the list order fixes the column order. Each
    // for_each in CreateMatrixRow gets a fresh functor, so each list starts at column 0.
    ++m_column;
}

} // namespace VexoEquationSolver_Impl

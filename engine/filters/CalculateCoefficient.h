#pragma once

#include "filters/Matrix.h"

namespace VexoExpressionTreeNodes {
class OperatorNode;
} // namespace VexoExpressionTreeNodes

namespace VexoSystemModel {
class Variable;
} // namespace VexoSystemModel

namespace VexoEquationSolver_Impl {

// Writes, column after column, the coefficient of each variable in one row of a state-space matrix.
class CalculateCoefficient {
public:
    // The divisor is never 0: it is the row variable's coefficient.
    CalculateCoefficient(const VexoExpressionTreeNodes::OperatorNode& equation, VexoMatrix::Matrix& m, unsigned row,
                         double divisor);

    // Throws std::runtime_error "Cannot create state space equation system" when a side is not linear.
    void operator()(const VexoSystemModel::Variable* u);

private:
    const VexoExpressionTreeNodes::OperatorNode& m_equation;
    VexoMatrix::Matrix& m_matrix;
    unsigned m_row;
    double m_divisor;
    unsigned m_column = 0;
};

} // namespace VexoEquationSolver_Impl

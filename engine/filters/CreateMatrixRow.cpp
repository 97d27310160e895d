/*
 * Builds one row of the state-space system per variable. It is called through for_each in the
 * caller's variable order, and m_row advances after each call. An input or state variable gets a
 * row that selects its own column, with offset zero. A variable with a secondary constraint from
 * the solver gets that equation solved for it: the offset comes from the constants, and
 * CalculateCoefficient fills each state and input column. Any other variable gets a zero row and
 * is added to the unknowns set.
 */
#include "filters/CreateMatrixRow.h"

#include <algorithm>
#include <stdexcept>

#include "filters/CalculateCoefficient.h"
#include "filters/Coefficients.h"
#include "filters/EquationSolver.h"
#include "model/Constraint.h"
#include "values/OperatorNode.h"

namespace VexoEquationSolver {

using VexoEquationSolver_Impl::CalculateCoefficient;
using VexoEquationSolver_Impl::Coefficients;
using VexoEquationSolver_Impl::getCoefficients;
using VexoExpressionTreeNodes::OperatorNode;

namespace {

const char* const NOT_LINEAR = "Cannot create state space equation system";

// Position of the variable in the list, or the list's length.
unsigned positionOf(const CreateMatrixRow::VariableList& list, const VexoSystemModel::Variable* y) {
    return static_cast<unsigned>(std::find(list.begin(), list.end(), y) - list.begin());
}

} // namespace

CreateMatrixRow::CreateMatrixRow(const EquationSolver& solver, const VariableList& inputs, const VariableList& states,
                                 VexoMatrix::Matrix& stateMatrix, VexoMatrix::Matrix& inputMatrix,
                                 VexoMatrix::ColumnVector& offsets, VariableSet& unknowns)
    : m_solver(solver), m_inputs(inputs), m_states(states), m_stateMatrix(stateMatrix), m_inputMatrix(inputMatrix),
      m_offsets(offsets), m_unknowns(unknowns) {}

void CreateMatrixRow::operator()(const VexoSystemModel::Variable* y) {
    // Both positions are looked up first. The input list is checked before the state list, so a
    // variable found in both gets an input row.
    const unsigned input = positionOf(m_inputs, y);
    const unsigned state = positionOf(m_states, y);
    if (input < m_inputs.size()) {
        handleInputVariable(input);
    } else if (state < m_states.size()) {
        handleStateVariable(state);
    } else if (m_solver.getConstraint(*y) != nullptr) {
        handleConstrainedVariable(*y);
    } else {
        handleUnknownVariable(*y);
    }
    // The row advances on every path that returns normally. A throw leaves m_row unchanged on the
    // partly written row.
    ++m_row;
}

// The whole row of both matrices is cleared, so only the single entry written afterwards is
// non-zero.
void CreateMatrixRow::zeroA_B_ABRows() {
    for (unsigned j = 0; j < m_stateMatrix.columns(); ++j) {
        m_stateMatrix(m_row, j) = 0.0;
    }
    for (unsigned j = 0; j < m_inputMatrix.columns(); ++j) {
        m_inputMatrix(m_row, j) = 0.0;
    }
}

void CreateMatrixRow::handleInputVariable(unsigned column) {
    zeroA_B_ABRows();
    m_offsets(m_row, 0) = 0.0;
    m_inputMatrix(m_row, column) = 1.0;
}

void CreateMatrixRow::handleStateVariable(unsigned column) {
    zeroA_B_ABRows();
    m_offsets(m_row, 0) = 0.0;
    m_stateMatrix(m_row, column) = 1.0;
}

// Reads the equation P = Q as a*y + ... on both sides and solves it for y.
void CreateMatrixRow::handleConstrainedVariable(const VexoSystemModel::Variable& y) {
    // dynamic_cast gives null when the constraint's expression is not an operator, and that case
    // is rejected together with a failed binary precondition.
    const auto* equation = dynamic_cast<const OperatorNode*>(m_solver.getConstraint(y)->getExpression());
    if (equation == nullptr || !equation->binaryPrecondition()) {
        throw std::runtime_error(NOT_LINEAR);
    }
    const Coefficients p = getCoefficients(y, *equation->getLeftChild());
    const Coefficients q = getCoefficients(y, *equation->getRightChild());
    if (p.null() || q.null()) {
        throw std::runtime_error(NOT_LINEAR);
    }
    // Equal coefficients on both sides leave y undetermined: no finite row exists.
    const double d = p.a() - q.a();
    if (d == 0.0) {
        throw std::runtime_error(NOT_LINEAR);
    }
    // Example: P = 2y + 3 and Q = 4x + 1, with x a state. Then p = (2,0,3), q = (0,4,1) and d = 2,
    // so the offset is (1 - 3)/2 = -1. For x, CalculateCoefficient reads p = (0,2,3) and q =
    // (4,0,1) and writes (4 - 0)/2 = 2. The row is y = 2x - 1.
    m_offsets(m_row, 0) = (q.c() - p.c()) / d;
    // Both passes divide by the same d and write their columns in the order of m_states and
    // m_inputs.
    std::for_each(m_states.begin(), m_states.end(), CalculateCoefficient(*equation, m_stateMatrix, m_row, d));
    std::for_each(m_inputs.begin(), m_inputs.end(), CalculateCoefficient(*equation, m_inputMatrix, m_row, d));
}

void CreateMatrixRow::handleUnknownVariable(const VexoSystemModel::Variable& y) {
    zeroA_B_ABRows();
    m_offsets(m_row, 0) = 0.0;
    // The variable is recorded in the unknowns set for the caller, and its row stays all zero.
    m_unknowns.insert(&y);
}

} // namespace VexoEquationSolver

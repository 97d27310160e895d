#pragma once

#include <set>
#include <vector>

#include "filters/ColumnVector.h"
#include "filters/Matrix.h"

namespace VexoSystemModel {
class Variable;
} // namespace VexoSystemModel

namespace VexoEquationSolver {

class EquationSolver;

// Fills one row of the state-space matrices per variable: the variable's equation solved for it,
// y = sum of state coefficients * states + sum of input coefficients * inputs + offset.
class CreateMatrixRow {
public:
    using VariableList = std::vector<const VexoSystemModel::Variable*>;
    using VariableSet = std::set<const VexoSystemModel::Variable*>;

    CreateMatrixRow(const EquationSolver& solver, const VariableList& inputs, const VariableList& states,
                    VexoMatrix::Matrix& stateMatrix, VexoMatrix::Matrix& inputMatrix, VexoMatrix::ColumnVector& offsets,
                    VariableSet& unknowns);

    // Fills the current row for y and moves to the next. Throws std::runtime_error "Cannot create
    // state space equation system" when y's secondary constraint is not linear; the row is then
    // left partly written.
    void operator()(const VexoSystemModel::Variable* y);

    unsigned getRow() const { return m_row; }

private:
    void zeroA_B_ABRows();
    void handleInputVariable(unsigned column);
    void handleStateVariable(unsigned column);
    void handleConstrainedVariable(const VexoSystemModel::Variable& y);
    void handleUnknownVariable(const VexoSystemModel::Variable& y);

    const EquationSolver& m_solver;
    const VariableList& m_inputs;
    const VariableList& m_states;
    VexoMatrix::Matrix& m_stateMatrix;
    VexoMatrix::Matrix& m_inputMatrix;
    VexoMatrix::ColumnVector& m_offsets;
    VariableSet& m_unknowns;
    unsigned m_row = 0;
};

} // namespace VexoEquationSolver

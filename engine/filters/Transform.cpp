/*
 * Represents the affine map A·x + B·u + c used for derivatives, outputs and autonomous variables.
 */
#include "filters/Transform.h"

namespace VexoFilters_Impl {

Transform::Transform(const VexoMatrix::Matrix& stateMatrix, const VexoMatrix::Matrix& inputMatrix,
                     const VexoMatrix::ColumnVector& offset)
    : m_stateMatrix(stateMatrix), m_inputMatrix(inputMatrix), m_offset(offset) {}

// x needs as many rows as A has columns, and u as many as B has; the result has the offset's row
// count.
VexoMatrix::ColumnVector Transform::apply(const VexoMatrix::ColumnVector& x, const VexoMatrix::ColumnVector& u) const {
    VexoMatrix::Matrix result = m_stateMatrix * x;
    result += m_inputMatrix * u;
    result += m_offset;
    return VexoMatrix::ColumnVector(result);
}

bool Transform::operator==(const Transform& other) const {
    return m_stateMatrix == other.m_stateMatrix && m_inputMatrix == other.m_inputMatrix && m_offset == other.m_offset;
}

// Only row agreement and a one-column offset are checked here; column counts are compared in
// StateSpaceEquationSystem::invariant.
bool Transform::invariant() const {
    return m_stateMatrix.rows() == m_offset.rows() && m_inputMatrix.rows() == m_offset.rows() &&
           m_offset.columns() == 1;
}

} // namespace VexoFilters_Impl

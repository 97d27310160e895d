/*
 * Declares an affine map of a linear system that holds its state matrix, input matrix and offset
 * vector by value and evaluates them through apply for a state vector x and an input vector u.
 */
#pragma once

#include "filters/ColumnVector.h"
#include "filters/Matrix.h"

namespace VexoFilters_Impl {

// One affine map of a linear system: rows = S * states + I * inputs + offset.
class Transform {
public:
    Transform(const VexoMatrix::Matrix& stateMatrix, const VexoMatrix::Matrix& inputMatrix,
              const VexoMatrix::ColumnVector& offset);

    VexoMatrix::ColumnVector apply(const VexoMatrix::ColumnVector& x, const VexoMatrix::ColumnVector& u) const;

    const VexoMatrix::Matrix& getStateMatrix() const { return m_stateMatrix; }
    const VexoMatrix::Matrix& getInputMatrix() const { return m_inputMatrix; }
    const VexoMatrix::ColumnVector& getOffset() const { return m_offset; }
    // The row count is read from the offset vector's length alone; neither matrix is consulted.
    std::uint64_t rows() const { return m_offset.rows(); }

    bool operator==(const Transform& other) const;
    bool operator!=(const Transform& other) const { return !(*this == other); }
    bool invariant() const;

private:
    VexoMatrix::Matrix m_stateMatrix;
    VexoMatrix::Matrix m_inputMatrix;
    VexoMatrix::ColumnVector m_offset;
};

} // namespace VexoFilters_Impl

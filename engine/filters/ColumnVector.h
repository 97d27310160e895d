#pragma once

#include "filters/Matrix.h"

namespace VexoMatrix {

class ColumnVector : public Matrix {
public:
    explicit ColumnVector(std::uint64_t n = 0) : Matrix(n, 1) {}
    // The shape is taken as it is, not checked.
    ColumnVector(const Matrix& other) : Matrix(other) {}
    ColumnVector(const ColumnVector& other) = default;

    ColumnVector& operator=(const Matrix& other) {
        copyElements(other);
        return *this;
    }
    ColumnVector& operator=(const ColumnVector& other) {
        copyElements(other);
        return *this;
    }
};

} // namespace VexoMatrix

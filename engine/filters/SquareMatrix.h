#pragma once

#include "filters/Matrix.h"

namespace VexoMatrix {

class SquareMatrix : public Matrix {
public:
    explicit SquareMatrix(std::uint64_t n = 0) : Matrix(n, n) {}
    // The shape is taken as it is, not checked.
    SquareMatrix(const Matrix& other) : Matrix(other) {}
    SquareMatrix(const SquareMatrix& other) = default;

    SquareMatrix& operator=(const Matrix& other) {
        copyElements(other);
        return *this;
    }
    SquareMatrix& operator=(const SquareMatrix& other) {
        copyElements(other);
        return *this;
    }
};

} // namespace VexoMatrix

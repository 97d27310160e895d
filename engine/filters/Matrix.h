#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

namespace VexoMatrix {

// Dense row-major matrix with value semantics: copies share storage until one is written.
// Shape errors never throw; they give NaN-filled results.
class Matrix {
public:
    Matrix();
    explicit Matrix(std::uint64_t n);
    Matrix(std::uint64_t rows, std::uint64_t columns);
    Matrix(const Matrix& other) = default;
    ~Matrix() = default;

    Matrix& operator=(const Matrix& other);

    std::uint64_t rows() const { return m_rows; }
    std::uint64_t columns() const { return m_columns; }

    double operator()(std::uint64_t i, std::uint64_t j) const;
    double& operator()(std::uint64_t i, std::uint64_t j);
    void setAll(double x);
    void swap(Matrix& other);

    Matrix& operator+=(const Matrix& other);
    Matrix& operator-=(const Matrix& other);
    Matrix& operator*=(double factor);
    Matrix operator*(const Matrix& b) const;
    Matrix transpose() const;
    bool operator==(const Matrix& other) const;
    bool operator!=(const Matrix& other) const { return !(*this == other); }

    Matrix inverse() const;
    Matrix choleskyDecomposition() const;

    // True when another copy shares this matrix's storage.
    bool sharesStorageWith(const Matrix& other) const { return m_storage == other.m_storage; }
    bool invariant() const;

protected:
    // Sets this matrix's elements from the top-left block of the source when it is large enough.
    void copyElements(const Matrix& source);

private:
    struct Storage {
        std::uint64_t rows;
        std::uint64_t columns;
        std::vector<double> elements;
    };

    void clone();
    void fillWithNaN();
    static Matrix nanMatrix(std::uint64_t rows, std::uint64_t columns);
    static void inverseAux(Matrix& a, Matrix& r);
    static void swapRows(Matrix& m, std::uint64_t p, std::uint64_t k);

    std::uint64_t m_rows;
    std::uint64_t m_columns;
    std::shared_ptr<Storage> m_storage;
    static double m_scratch;
};

std::ostream& operator<<(std::ostream& out, const Matrix& m);

} // namespace VexoMatrix

/*
 * A dense row-major matrix of doubles whose element storage is shared between copies and cloned
 * before a write, so copying stays cheap until one side changes. Shape errors surface as NaN
 * rather than exceptions. Reads out of range give NaN, writes out of range land in a shared
 * scratch value, and mismatched sums, products and assignments fill the result with NaN.
 * Transpose, an inverse by Gauss-Jordan elimination and a Cholesky factor sit on top.
 */
#include "filters/Matrix.h"

#include <cmath>
#include <limits>
#include <utility>

namespace VexoMatrix {

namespace {
const double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();
}

// Every matrix shares this as the target of out-of-range writes; it is reset to NaN on each such
// access.
double Matrix::m_scratch = 0.0;

Matrix::Matrix() : Matrix(0, 0) {}

Matrix::Matrix(std::uint64_t n) : Matrix(n, n) {}

// Storage keeps its own shape, which invariant() checks. Element (i, j) sits at i * columns + j,
// so (1, 2) of a 3-column matrix is at index 5.
Matrix::Matrix(std::uint64_t rows, std::uint64_t columns)
    : m_rows(rows), m_columns(columns),
      m_storage(std::make_shared<Storage>(Storage{rows, columns, std::vector<double>(rows * columns, 0.0)})) {}

Matrix& Matrix::operator=(const Matrix& other) {
    if (this == &other) {
        return *this;
    }
    // Assignment never changes shape: equal shapes share storage, otherwise this matrix keeps its
    // shape and becomes all NaN.
    if (m_rows == other.m_rows && m_columns == other.m_columns) {
        m_storage = other.m_storage;
    } else {
        fillWithNaN();
    }
    return *this;
}

void Matrix::copyElements(const Matrix& source) {
    // Copies the top-left block of a source at least as large in both dimensions; a larger target,
    // or copying onto itself, changes nothing.
    if (this == &source || m_rows > source.m_rows || m_columns > source.m_columns) {
        return;
    }
    if (m_rows == source.m_rows && m_columns == source.m_columns) {
        m_storage = source.m_storage;
        return;
    }
    clone();
    for (std::uint64_t i = 0; i < m_rows; ++i) {
        for (std::uint64_t j = 0; j < m_columns; ++j) {
            m_storage->elements[i * m_columns + j] = source.m_storage->elements[i * source.m_columns + j];
        }
    }
}

double Matrix::operator()(std::uint64_t i, std::uint64_t j) const {
    if (i >= m_rows || j >= m_columns) {
        return NOT_A_NUMBER;
    }
    return m_storage->elements[i * m_columns + j];
}

double& Matrix::operator()(std::uint64_t i, std::uint64_t j) {
    if (i >= m_rows || j >= m_columns) {
        m_scratch = NOT_A_NUMBER;
        return m_scratch;
    }
    // Clones first because the returned reference may be written, so even a read through it on a
    // shared matrix costs a copy.
    clone();
    return m_storage->elements[i * m_columns + j];
}

void Matrix::clone() {
    // Only storage also held by another matrix is copied; a sole owner writes in place.
    if (m_storage.use_count() > 1) {
        m_storage = std::make_shared<Storage>(*m_storage);
    }
}

void Matrix::setAll(double x) {
    clone();
    for (double& element : m_storage->elements) {
        element = x;
    }
}

void Matrix::fillWithNaN() { setAll(NOT_A_NUMBER); }

Matrix Matrix::nanMatrix(std::uint64_t rows, std::uint64_t columns) {
    Matrix result(rows, columns);
    result.fillWithNaN();
    return result;
}

void Matrix::swap(Matrix& other) {
    std::swap(m_rows, other.m_rows);
    std::swap(m_columns, other.m_columns);
    std::swap(m_storage, other.m_storage);
}

Matrix& Matrix::operator+=(const Matrix& other) {
    if (m_rows != other.m_rows || m_columns != other.m_columns) {
        fillWithNaN();
        return *this;
    }
    // Adds from a copy of the source's elements, so writes into this matrix's storage cannot alter
    // the values being added.
    const std::vector<double> source = other.m_storage->elements;
    clone();
    for (std::size_t k = 0; k < source.size(); ++k) {
        m_storage->elements[k] += source[k];
    }
    return *this;
}

Matrix& Matrix::operator-=(const Matrix& other) {
    if (m_rows != other.m_rows || m_columns != other.m_columns) {
        fillWithNaN();
        return *this;
    }
    const std::vector<double> source = other.m_storage->elements;
    clone();
    for (std::size_t k = 0; k < source.size(); ++k) {
        m_storage->elements[k] -= source[k];
    }
    return *this;
}

Matrix& Matrix::operator*=(double factor) {
    clone();
    for (double& element : m_storage->elements) {
        element *= factor;
    }
    return *this;
}

Matrix Matrix::operator*(const Matrix& b) const {
    if (m_columns != b.m_rows) {
        // On a shape mismatch the result has this matrix's shape, not rows by b's columns, and is
        // all NaN.
        Matrix result(*this);
        result.fillWithNaN();
        return result;
    }
    Matrix result(m_rows, b.m_columns);
    std::vector<double>& out = result.m_storage->elements;
    const std::vector<double>& left = m_storage->elements;
    const std::vector<double>& right = b.m_storage->elements;
    for (std::uint64_t i = 0; i < m_rows; ++i) {
        for (std::uint64_t j = 0; j < b.m_columns; ++j) {
            double sum = 0.0;
            for (std::uint64_t k = 0; k < m_columns; ++k) {
                sum += left[i * m_columns + k] * right[k * b.m_columns + j];
            }
            out[i * b.m_columns + j] = sum;
        }
    }
    return result;
}

Matrix Matrix::transpose() const {
    Matrix result(m_columns, m_rows);
    for (std::uint64_t i = 0; i < m_rows; ++i) {
        for (std::uint64_t j = 0; j < m_columns; ++j) {
            result.m_storage->elements[j * m_rows + i] = m_storage->elements[i * m_columns + j];
        }
    }
    return result;
}

bool Matrix::operator==(const Matrix& other) const {
    if (this == &other) {
        return true;
    }
    if (m_rows != other.m_rows || m_columns != other.m_columns) {
        return false;
    }
    for (std::size_t k = 0; k < m_storage->elements.size(); ++k) {
        // Written as !(x == y) so any NaN element makes two distinct matrices unequal, even a copy
        // sharing this storage.
        if (!(m_storage->elements[k] == other.m_storage->elements[k])) {
            return false;
        }
    }
    return true;
}

void Matrix::swapRows(Matrix& m, std::uint64_t p, std::uint64_t k) {
    for (std::uint64_t j = 0; j < m.m_columns; ++j) {
        std::swap(m(p, j), m(k, j));
    }
}

// Gauss-Jordan elimination with partial pivoting; a singular matrix leaves NaN in r.
void Matrix::inverseAux(Matrix& a, Matrix& r) {
    const std::uint64_t n = a.m_rows;
    for (std::uint64_t k = 0; k < n; ++k) {
        std::uint64_t p = k;
        double largest = 0.0;
        // The pivot is the row from k down with the largest nonzero magnitude in column k: for
        // rows [0, 1] and [2, 0], row 1 is swapped up at k = 0.
        for (std::uint64_t i = k; i < n; ++i) {
            const double magnitude = std::fabs(a(i, k));
            if (magnitude != 0.0 && magnitude > largest) {
                largest = magnitude;
                p = i;
            }
        }
        // If every candidate is zero, p stays k and there is no pivot, so r becomes all NaN while
        // a is left part-reduced.
        if (a(p, k) == 0.0) {
            r.fillWithNaN();
            return;
        }
        if (p != k) {
            swapRows(a, p, k);
            swapRows(r, p, k);
        }
        // Scales the pivot to 1, then clears column k from every other row, applying each row
        // operation to r as well so r ends as the inverse.
        const double scale = 1.0 / a(k, k);
        for (std::uint64_t j = 0; j < n; ++j) {
            a(k, j) *= scale;
            r(k, j) *= scale;
        }
        for (std::uint64_t i = 0; i < n; ++i) {
            const double f = a(i, k);
            if (i == k) {
                continue;
            }
            for (std::uint64_t j = 0; j < n; ++j) {
                a(i, j) -= f * a(k, j);
                r(i, j) -= f * r(k, j);
            }
        }
    }
}

Matrix Matrix::inverse() const {
    // Works on a copy; its first write clones the shared storage, so this matrix is left
    // unchanged.
    Matrix a(*this);
    if (m_rows != m_columns) {
        return nanMatrix(m_rows, m_columns);
    }
    Matrix r(m_rows, m_columns);
    for (std::uint64_t i = 0; i < m_rows; ++i) {
        r(i, i) = 1.0;
    }
    inverseAux(a, r);
    return r;
}

Matrix Matrix::choleskyDecomposition() const {
    const std::uint64_t n = m_rows;
    Matrix l(n, n);
    // A square matrix with all off-diagonal entries zero only takes square roots of its diagonal:
    // diag(4, 9) gives diag(2, 3).
    bool diagonal = m_rows == m_columns;
    for (std::uint64_t i = 0; diagonal && i < n; ++i) {
        for (std::uint64_t j = 0; j < n; ++j) {
            if (i != j && (*this)(i, j) != 0.0) {
                diagonal = false;
                break;
            }
        }
    }
    if (diagonal) {
        for (std::uint64_t i = 0; i < n; ++i) {
            l(i, i) = std::sqrt((*this)(i, i));
        }
        return l;
    }
    // Otherwise L is filled column by column from the columns already done, reading only the lower
    // triangle of this matrix; a negative term under a square root gives NaN.
    for (std::uint64_t j = 0; j < n; ++j) {
        for (std::uint64_t i = j; i < n; ++i) {
            double s = (*this)(i, j);
            for (std::uint64_t k = 0; k < j; ++k) {
                s -= l(i, k) * l(j, k);
            }
            if (i == j) {
                l(j, j) = std::sqrt(s);
            } else {
                l(i, j) = s / l(j, j);
            }
        }
    }
    return l;
}

bool Matrix::invariant() const {
    return m_storage != nullptr && m_storage->rows == m_rows && m_storage->columns == m_columns &&
           m_storage->elements.size() == m_rows * m_columns;
}

std::ostream& operator<<(std::ostream& out, const Matrix& m) {
    for (std::uint64_t i = 0; i < m.rows(); ++i) {
        for (std::uint64_t j = 0; j < m.columns(); ++j) {
            // Each row goes on its own line, every element followed by a space.
            out << m(i, j) << " ";
        }
        out << "\n";
    }
    return out;
}

} // namespace VexoMatrix

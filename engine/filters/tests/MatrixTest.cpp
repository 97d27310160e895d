/*
 * Checks the matrix types' value rules: copy-on-write storage sharing, NaN for out-of-range reads,
 * shape-dependent assignment, and NaN-filled results when shapes do not fit. It also checks the
 * product, transpose, equality, printing, inverse and Cholesky results against hand-worked
 * numbers. The two helpers build fixtures and inspect results; each test is independent.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "filters/ColumnVector.h"
#include "filters/Matrix.h"
#include "filters/SquareMatrix.h"

using namespace VexoMatrix;

namespace {

// Fills row by row from the list, so {1, 2, 3, 4} in a 2x2 gives row 0 = 1 2 and row 1 = 3 4. The
// list must hold at least rows * columns values, because the iterator is never checked against
// end.
Matrix filled(std::uint64_t rows, std::uint64_t columns, std::initializer_list<double> values) {
    Matrix m(rows, columns);
    auto it = values.begin();
    for (std::uint64_t i = 0; i < rows; ++i) {
        for (std::uint64_t j = 0; j < columns; ++j) {
            m(i, j) = *it++;
        }
    }
    return m;
}

// A matrix with no elements counts as all NaN, since the loops never run.
bool allNaN(const Matrix& m) {
    for (std::uint64_t i = 0; i < m.rows(); ++i) {
        for (std::uint64_t j = 0; j < m.columns(); ++j) {
            if (!std::isnan(m(i, j))) {
                return false;
            }
        }
    }
    return true;
}

// b and c start on a's storage. Writing through b's non-const accessor, or scaling c with *=,
// gives that copy its own storage, so a still reads 1.
TEST(MatrixStorage, CopiesShareUntilOneIsWritten) {
    // Reads go through const references: the writable accessor makes the storage private.
    const Matrix a = filled(2, 2, {1, 2, 3, 4});
    Matrix b(a);
    SquareMatrix c(a);
    EXPECT_TRUE(a.sharesStorageWith(b));
    b(0, 0) = 10;
    EXPECT_FALSE(a.sharesStorageWith(b));
    EXPECT_EQ(1, a(0, 0));
    EXPECT_EQ(10, static_cast<const Matrix&>(b)(0, 0));
    EXPECT_TRUE(a.sharesStorageWith(c));
    c *= 2;
    EXPECT_EQ(1, a(0, 0));
    EXPECT_EQ(2, static_cast<const Matrix&>(c)(0, 0));
    EXPECT_TRUE(a.invariant() && b.invariant() && c.invariant());
}

// Indices equal to the row or column count are already out of range. A write through such indices
// is dropped, so m still equals a fresh zero-filled 3x3.
TEST(MatrixAccess, OutOfRangeReadsNaNAndLosesWrites) {
    Matrix m(3, 3);
    EXPECT_TRUE(std::isnan(m(3, 0)));
    EXPECT_TRUE(std::isnan(m(0, 3)));
    m(5, 5) = 7;
    EXPECT_EQ(Matrix(3, 3), m);
    EXPECT_EQ(0, m(2, 2));
}

// A plain Matrix assigned from a different shape keeps its own shape and becomes all NaN. With the
// same shape it shares the source's storage. SquareMatrix and ColumnVector copy the overlapping
// top-left block from a larger source and ignore a smaller one.
TEST(MatrixAssignment, ShapeRulesDifferByClass) {
    const Matrix small = filled(2, 2, {1, 2, 3, 4});
    const Matrix large = filled(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9});

    Matrix plain(3, 3);
    plain = small;
    EXPECT_EQ(3u, plain.rows());
    EXPECT_TRUE(allNaN(plain));

    Matrix sameShape(2, 2);
    sameShape = small;
    EXPECT_TRUE(sameShape.sharesStorageWith(small));

    SquareMatrix block(2);
    block = large;
    EXPECT_EQ(filled(2, 2, {1, 2, 4, 5}), block);

    SquareMatrix unchanged(3);
    unchanged = small;
    EXPECT_EQ(Matrix(3, 3), unchanged);

    ColumnVector column(2);
    column = filled(3, 1, {7, 8, 9});
    EXPECT_EQ(filled(2, 1, {7, 8}), column);
}

// A 2x3 times a 2x3 has mismatched inner sizes, so the result takes the left operand's 2x3 shape
// filled with NaN. The operands are left untouched.
TEST(MatrixArithmetic, MismatchedShapesGiveNaN) {
    Matrix a = filled(2, 3, {1, 2, 3, 4, 5, 6});
    const Matrix product = a * a;
    EXPECT_EQ(2u, product.rows());
    EXPECT_EQ(3u, product.columns());
    EXPECT_TRUE(allNaN(product));
    EXPECT_FALSE(allNaN(a));

    Matrix sum = a;
    sum += Matrix(3, 2);
    EXPECT_TRUE(allNaN(sum));
    EXPECT_FALSE(allNaN(a));

    Matrix difference = a;
    difference -= a;
    EXPECT_EQ(Matrix(2, 3), difference);
}

TEST(MatrixArithmetic, ProductTransposeAndEquality) {
    const Matrix a = filled(2, 3, {1, 2, 3, 4, 5, 6});
    EXPECT_EQ(filled(3, 2, {1, 4, 2, 5, 3, 6}), a.transpose());
    // Each entry is a dot product of rows of a: 1*1+2*2+3*3 = 14, 1*4+2*5+3*6 = 32 and 4*4+5*5+6*6
    // = 77.
    EXPECT_EQ(filled(2, 2, {14, 32, 32, 77}), a * a.transpose());
    Matrix withNaN = a;
    withNaN(0, 0) = std::nan("");
    // A copy is compared element by element, and NaN never equals NaN, so this is false. Comparing
    // the object with itself still gives true.
    EXPECT_FALSE(withNaN == Matrix(withNaN));
    EXPECT_TRUE(withNaN == withNaN);
    std::ostringstream out;
    out << filled(2, 2, {1, 2, 3, 4.5});
    // Each element is followed by a space and each row by a newline, so the trailing space is
    // expected.
    EXPECT_EQ("1 2 \n3 4.5 \n", out.str());
}

TEST(MatrixInverse, PivotsSolvesAndReportsFailureAsNaN) {
    const Matrix exchange = filled(2, 2, {0, 1, 1, 0});
    // The (0,0) entry is zero, so this inverse only succeeds if rows are exchanged. The exchange
    // matrix is its own inverse.
    EXPECT_EQ(exchange, exchange.inverse());

    const Matrix a = filled(3, 3, {2, 1, 0, 1, 3, 1, 0, 1, 4});
    const Matrix identity = a * a.inverse();
    for (std::uint64_t i = 0; i < 3; ++i) {
        for (std::uint64_t j = 0; j < 3; ++j) {
            EXPECT_NEAR(i == j ? 1.0 : 0.0, identity(i, j), 1e-12);
        }
    }
    // Inverting works on a copy; the source matrix keeps its values.
    EXPECT_EQ(filled(3, 3, {2, 1, 0, 1, 3, 1, 0, 1, 4}), a);

    const Matrix singular = filled(2, 2, {1, 2, 2, 4});
    const Matrix failed = singular.inverse();
    EXPECT_EQ(2u, failed.rows());
    EXPECT_TRUE(allNaN(failed));
    // Both singular and non-square input report failure as NaN entries rather than by throwing.
    EXPECT_TRUE(allNaN(Matrix(2, 3).inverse()));
}

TEST(MatrixCholesky, FactorsDiagonalAndFullCovariances) {
    // For a diagonal input the factor is the square root of each diagonal entry.
    EXPECT_EQ(filled(2, 2, {2, 0, 0, 3}), filled(2, 2, {4, 0, 0, 9}).choleskyDecomposition());
    const Matrix covariance = filled(2, 2, {4, 2, 2, 5});
    const Matrix l = covariance.choleskyDecomposition();
    EXPECT_EQ(0, l(0, 1));
    // For {4, 2, 2, 5}: l00 = sqrt(4) = 2, l10 = 2 / 2 = 1, l11 = sqrt(5 - 1) = 2. L times its
    // transpose then reproduces the covariance exactly, with no rounding.
    EXPECT_EQ(covariance, l * l.transpose());
}

} // namespace

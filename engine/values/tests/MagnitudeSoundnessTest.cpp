#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "values/BooleanValue.h"
#include "values/IntervalValue.h"
#include "values/RealValue.h"
#include "values/ValueEvaluator.h"
#include "values/ValuePropagator.h"

// Data that hold exactly in decimal must survive propagation at every magnitude a double holds: the
// reference is integer arithmetic on the decimal digits, each operand then read as the engine reads
// a number. Data off by far more than rounding must still be refuted.
namespace {

using namespace VexoValue;
using VexoUtilities::B3_TRUE;
using VexoUtilities::Interval;

double decimal(std::int64_t digits, int exponent) {
    return std::strtod((std::to_string(digits) + "e" + std::to_string(exponent)).c_str(), nullptr);
}

struct Sum {
    std::int64_t a;
    std::int64_t b;
    int exponent;
};

// a, b and c = a + b, all given (inputs); c = a + b propagated to its fixed point as the
// constraint tree does: the "+" node's value, then "=" on c and that node, then "+" again.
bool sumHolds(double a, double b, double c) {
    const RealValue left(a, nullptr, true);
    const RealValue right(b, nullptr, true);
    const RealValue total(c, nullptr, true);
    const RealValue node(nullptr);
    BooleanValue equation;
    equation.setBooleanValue(B3_TRUE);
    const ValuePropagator plus(node);
    const ValuePropagator equal(equation);
    return plus.propPlus(left, right) && equal.propEqual(total, node, false) && plus.propPlus(left, right) &&
           equal.propEqual(total, node, false) && left.isKnown() && right.isKnown() && total.isKnown();
}

// The difference form: the "-" node is computed (evaluated) before "=" meets the given result.
bool differenceHolds(double a, double b, double c) {
    const RealValue left(a, nullptr, true);
    const RealValue right(b, nullptr, true);
    const RealValue difference(c, nullptr, true);
    const RealValue node(nullptr);
    BooleanValue equation;
    equation.setBooleanValue(B3_TRUE);
    return ValueEvaluator(node).evalMinus(left, right) &&
           ValuePropagator(equation).propEqual(difference, node, false) && ValuePropagator(node).propMinus(left, right);
}

// y = k * x with x given: the "*" node, then x narrowed by (k * x) / k.
bool productHolds(double k, double x) {
    const RealValue gain(k, nullptr, false);
    const RealValue input(x, nullptr, true);
    const RealValue node(nullptr);
    const ValuePropagator times(node);
    return times.propMultiply(gain, input) && times.propMultiply(gain, input) && input.isKnown() &&
           std::fabs(input.getMagnitude() - x) <= 1e-12 * std::fabs(x) + 1e-8;
}

const Sum SUMS[] = {
    {730909864, 997, -1},           // 73090986.4 + 99.7 = 73091086.1
    {987654321, 1, -1},             // 98765432.1 + 0.1
    {123456789012345, 7, -3},       // beyond 1e11
    {900719925474099, 3, 0},        // near 2^53 / 10
    {314159265358979, 271828, 290}, // near the top of the doubles
    {271828182845904, 1414, -300},  // near the bottom of the normal doubles
    {5, 3, -9},                     // below the absolute tolerance
};

TEST(MagnitudeSoundness, ExactDecimalSumsHoldAtEveryMagnitude) {
    for (const Sum& sum : SUMS) {
        const double a = decimal(sum.a, sum.exponent);
        const double b = decimal(sum.b, sum.exponent);
        const double c = decimal(sum.a + sum.b, sum.exponent);
        EXPECT_TRUE(sumHolds(a, b, c)) << sum.a << "+" << sum.b << "e" << sum.exponent;
        EXPECT_TRUE(differenceHolds(c, a, b)) << sum.a << "+" << sum.b << "e" << sum.exponent;
    }
}

TEST(MagnitudeSoundness, SumsOffByMoreThanRoundingAreRefuted) {
    for (const Sum& sum : SUMS) {
        const double a = decimal(sum.a, sum.exponent);
        const double b = decimal(sum.b, sum.exponent);
        const double c = decimal(sum.a + sum.b, sum.exponent);
        const double wrong = c + std::fabs(c) * 1e-9 + 1e-7;
        EXPECT_FALSE(sumHolds(a, b, wrong)) << sum.a << "+" << sum.b << "e" << sum.exponent;
        EXPECT_FALSE(differenceHolds(wrong, a, b)) << sum.a << "+" << sum.b << "e" << sum.exponent;
    }
}

TEST(MagnitudeSoundness, ProductsNarrowBackWithoutContradictionAtEveryMagnitude) {
    const double gains[] = {0.1, 0.3, 7e-3, 1.7e5};
    for (int exponent = -300; exponent <= 300; exponent += 5) {
        for (std::int64_t digits : {987654321LL, 123456789012LL, 3LL}) {
            const double x = decimal(digits, exponent);
            for (double k : gains) {
                if (std::isfinite(k * x) && k * x != 0.0) {
                    EXPECT_TRUE(productHolds(k, x)) << k << " * " << x;
                }
            }
        }
    }
    EXPECT_TRUE(productHolds(0.1, 98765432.1));
}

// Orders and equality judge at the same tolerance as narrowing.
TEST(MagnitudeSoundness, OrderAndEqualityScaleWithTheMagnitude) {
    const double big = 98765432.1;
    const double next = std::nextafter(big, 1e300);
    const RealValue a(big, nullptr, false);
    const RealValue b(next, nullptr, false);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    EXPECT_TRUE(a >= b);
    EXPECT_TRUE(a <= b);
    EXPECT_FALSE(a < b);
    const RealValue apart(big + 1e-3, nullptr, false);
    EXPECT_TRUE(a != apart);
    EXPECT_TRUE(a < apart);
}

// An increment below every tolerance is still integrated, and adds up.
TEST(SmallIncrements, AreNeverDropped) {
    const RealValue x(1.0, nullptr, true);
    const IntervalValue range(Interval(1.0, 2.0), nullptr, true);
    const RealValue rate(1e-7, nullptr, false);
    for (int step = 0; step < 1000; ++step) {
        x.advanceValue(rate, 0.1);
        range.advanceValue(rate, 0.1);
    }
    EXPECT_NEAR(1.00001, x.getMagnitude(), 1e-12);
    EXPECT_NEAR(1.00001, range.getInterval().lower, 1e-12);
    EXPECT_NEAR(2.00001, range.getInterval().upper, 1e-12);
}

TEST(SmallIncrements, AreStoredButAreNoChangeForPropagation) {
    const RealValue x(0.5, nullptr, true);
    x.setMagnitude(0.5 + 5e-9);
    EXPECT_EQ(0.5 + 5e-9, x.getMagnitude());
    EXPECT_EQ(Interval(0.5 + 5e-9, 0.5 + 5e-9), x.getInterval());
    EXPECT_FALSE(x.isChanged());
    x.setMagnitude(0.6);
    EXPECT_TRUE(x.isChanged());
}

} // namespace

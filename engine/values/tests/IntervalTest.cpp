/*
 * Checks through GoogleTest the interval arithmetic of values/Interval.h, where the largest finite
 * double, Interval::MAX, stands for infinity and MaximalInterval means nothing is known. Most
 * tests are tables of named cases run in one loop, with results compared bound by bound through
 * expectSame so a failing row reports its name. The tables cover the binary operators, logarithm
 * and undefined powers, trigonometry, overflow clamping, the scalar helpers that report undefined
 * infinity combinations, and the tolerance-based predicates.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "values/Interval.h"

using VexoUtilities::Interval;

namespace {

const double MAX = Interval::MAX;
const Interval MAXIMAL = Interval::MaximalInterval;

// One table row: operation applied to a and b must give expected, and name labels any failure.
struct ArithmeticCase {
    const char* name;
    std::function<Interval(const Interval&, const Interval&)> operation;
    Interval a;
    Interval b;
    Interval expected;
};

// The largest double is one step from IEEE infinity, so an unbounded side must match exactly.
void expectBound(double expected, double actual, const char* name) {
    if (expected == MAX || expected == -MAX) {
        EXPECT_EQ(expected, actual) << name;
    } else {
        // EXPECT_DOUBLE_EQ allows four units in the last place, so finite bounds computed through
        // pow, division or trigonometry may differ slightly from the literal.
        EXPECT_DOUBLE_EQ(expected, actual) << name;
    }
}

// Both bounds are checked even when the lower one fails, since EXPECT does not abort the test.
void expectSame(const Interval& expected, const Interval& actual, const char* name) {
    expectBound(expected.lower, actual.lower, name);
    expectBound(expected.upper, actual.upper, name);
}

TEST(IntervalArithmetic, CombinesBoundsAndTreatsLargestDoubleAsInfinity) {
    // The lambdas wrap the operators so each fits the std::function field; here ^ is power and not
    // bitwise xor.
    const auto plus = [](const Interval& a, const Interval& b) { return a + b; };
    const auto minus = [](const Interval& a, const Interval& b) { return a - b; };
    const auto times = [](const Interval& a, const Interval& b) { return a * b; };
    const auto divide = [](const Interval& a, const Interval& b) { return a / b; };
    const auto power = [](const Interval& a, const Interval& b) { return a ^ b; };
    // Bounds come from corner combinations, e.g. {-1,2}*{3,4} has corners -3, -4, 6, 8, giving
    // {-4,8}. For {-1e308,0}-{1e308,1e308} the lower bound -2e308 overflows and must read -MAX,
    // while the upper is 0-1e308. For {2,4}^{-1,2} the extremes are 2^-1=0.25 and 4^2=16.
    const ArithmeticCase cases[] = {
        {"sum", plus, {1, 2}, {3, 4}, {4, 6}},
        {"difference", minus, {1, 2}, {3, 4}, {-3, -1}},
        {"product across zero", times, {-1, 2}, {3, 4}, {-4, 8}},
        {"sum unbounded below", plus, {-MAX, 5}, {1, 2}, {-MAX, 7}},
        {"infinity minus infinity", minus, {5, MAX}, {5, MAX}, MAXIMAL},
        {"infinity plus minus infinity", plus, {-MAX, 0}, {0, MAX}, MAXIMAL},
        {"maximal operand", times, MAXIMAL, {1, 1}, MAXIMAL},
        {"infinite times infinite", times, {2, MAX}, {3, MAX}, {6, MAX}},
        {"divisor spans zero", divide, {1, 2}, {-1, 1}, MAXIMAL},
        {"divisor touches zero", divide, {1, 2}, {0, 3}, MAXIMAL},
        {"quotient", divide, {1, 2}, {2, 4}, {0.25, 1}},
        {"infinite quotient", divide, {-MAX, MAX - 1}, {2, MAX}, {-MAX, MAX}},
        {"power", power, {2, 3}, {2, 2}, {4, 9}},
        {"overflow stays unbounded", times, {1, 1e300}, {1, 1e300}, {1, MAX}},
        {"overflow below stays unbounded", minus, {-1e308, 0}, {1e308, 1e308}, {-MAX, -1e308}},
        {"power overflow stays unbounded", power, {2, 10}, {400, 400}, {std::pow(2.0, 400), MAX}},
        {"even power of a negative base", power, {-3, -1}, {2, 2}, {1, 9}},
        {"even power across zero", power, {-3, 2}, {2, 2}, {0, 9}},
        {"odd power across zero", power, {-2, 3}, {3, 3}, {-8, 27}},
        {"negative power", power, {-2, -1}, {-1, -1}, {-1, -0.5}},
        {"negative even power across zero", power, {-1, 1}, {-2, -2}, MAXIMAL},
        {"square root", power, {0, 4}, {0.5, 0.5}, {0, 2}},
        {"exponent interval", power, {2, 4}, {-1, 2}, {0.25, 16}},
    };
    for (const ArithmeticCase& c : cases) {
        expectSame(c.expected, c.operation(c.a, c.b), c.name);
    }
}

TEST(IntervalArithmetic, UndefinedLogarithmAndPowerGiveNoKnowledgeInsteadOfNaN) {
    // The natural log of [1,e] is [0,1]; a negative bound yields MAXIMAL instead of NaN, and log
    // of 0 makes the lower bound -MAX.
    expectSame({0, 1}, ~Interval(1, std::exp(1.0)), "log");
    expectSame(MAXIMAL, ~Interval(-1, 2), "log of a negative bound");
    expectSame({-MAX, 0}, ~Interval(0, 1), "log of zero");
    expectSame(MAXIMAL, Interval(-2, 3) ^ Interval(0.5, 0.5), "fractional power of a negative base");
}

TEST(IntervalArithmetic, TrigonometryReachesEveryExtremumAndPoleInside) {
    using namespace VexoUtilities;
    const double pi = 3.14159265358979323846;
    // Unary form of the table row, taking a plain function pointer.
    struct Case {
        const char* name;
        Interval (*function)(const Interval&);
        Interval a;
        Interval expected;
    };
    // An extremum inside the range replaces an endpoint value: [0,4] holds pi/2 (about 1.571), so
    // sin's upper is 1 and its lower is sin(4). [-8,-7.5] holds -5pi/2 (about -7.854), giving
    // lower -1. [-4.8,-4.6] holds the tan pole -3pi/2 (about -4.712), giving MAXIMAL.
    const Case cases[] = {
        {"sin over its maximum", intervalSin, {0, 4}, {std::sin(4.0), 1}},
        {"sin between extrema", intervalSin, {0, 1}, {0, std::sin(1.0)}},
        {"sin over its minimum far out", intervalSin, {-8, -7.5}, {-1, std::max(std::sin(-8.0), std::sin(-7.5))}},
        {"sin over a period", intervalSin, {5, 5 + 2 * pi}, {-1, 1}},
        {"sin unbounded", intervalSin, {0, MAX}, {-1, 1}},
        {"cos over its maximum", intervalCos, {-pi / 3 - 0.1, 0.5}, {std::cos(-pi / 3 - 0.1), 1}},
        {"cos over its minimum", intervalCos, {2, 4}, {-1, std::cos(2.0)}},
        {"tan across a pole", intervalTan, {1, 2}, MAXIMAL},
        {"tan across a far pole", intervalTan, {-4.8, -4.6}, MAXIMAL},
        {"tan between poles", intervalTan, {-1, 1}, {std::tan(-1.0), std::tan(1.0)}},
        {"atan unbounded below", intervalAtan, {-MAX, 1}, {-pi / 2, std::atan(1.0)}},
        {"asin outside its domain", intervalAsin, {-2, 0}, MAXIMAL},
        {"acos", intervalAcos, {0, 1}, {0, std::acos(0.0)}},
    };
    for (const Case& c : cases) {
        expectSame(c.expected, c.function(c.a), c.name);
    }
}

// Overflow means unbounded on the side it happens, but a bound never leaves [-MAX, MAX].
TEST(IntervalArithmetic, OverflowKeepsBothBoundsFinite) {
    // overflowsUp selects which side must be pinned to the largest double.
    struct Case {
        const char* name;
        Interval result;
        bool overflowsUp;
    };
    // Each case overflows IEEE doubles, e.g. 1e308+1e308 and (1e200)^2 = 1e400 exceed about
    // 1.8e308.
    const Case cases[] = {
        {"sum of two huge points", Interval(1e308, 1e308) + Interval(1e308, 1e308), true},
        {"huge negative times ten", Interval(-1e308, -1e308) * Interval(10, 10), false},
        {"logarithm of zero", ~Interval(0, 0), false},
        {"huge quotient", Interval(1e308, 1e308) / Interval(1e-10, 1e-10), true},
        {"huge power", Interval(1e200, 1e200) ^ Interval(2, 2), true},
    };
    for (const Case& c : cases) {
        // A real IEEE infinity must never appear as a bound.
        EXPECT_TRUE(std::isfinite(c.result.lower) && std::isfinite(c.result.upper)) << c.name;
        EXPECT_TRUE(c.result.invariant()) << c.name;
        EXPECT_FALSE(c.result.isEmpty(0)) << c.name;
        if (c.overflowsUp) {
            EXPECT_EQ(MAX, c.result.upper) << c.name;
            // The other bound must stay beyond 1e308, so overflow does not widen the interval
            // toward zero.
            EXPECT_GT(c.result.lower, 1e308) << c.name;
        } else {
            EXPECT_EQ(-MAX, c.result.lower) << c.name;
            EXPECT_LT(c.result.upper, -1e308) << c.name;
        }
    }
    // invariant rejects an actual infinity and a NaN as bounds.
    EXPECT_FALSE(Interval(std::numeric_limits<double>::infinity(), MAX).invariant());
    EXPECT_FALSE(Interval(0, std::nan("")).invariant());
}

TEST(InfinityAwareOperations, FailOnlyForUndefinedCombinations) {
    struct Case {
        // The helper writes its value through the reference and returns whether the combination is
        // defined.
        bool (*operation)(double, double, double&);
        double a;
        double b;
        bool defined;
        double result;
    };
    // MAX + -MAX and MAX - MAX are undefined; 0*MAX is defined as 0; 0/0 is undefined while -3/0
    // gives -MAX.
    const Case cases[] = {
        {VexoUtilities::addWithInfinity, MAX, -MAX, false, 0},
        {VexoUtilities::addWithInfinity, MAX, MAX, true, MAX},
        {VexoUtilities::addWithInfinity, -MAX, 3, true, -MAX},
        {VexoUtilities::subtractWithInfinity, MAX, MAX, false, 0},
        {VexoUtilities::subtractWithInfinity, -MAX, MAX, true, -MAX},
        {VexoUtilities::subtractWithInfinity, 3, -MAX, true, MAX},
        {VexoUtilities::multiplyWithInfinity, -MAX, MAX, true, -MAX},
        {VexoUtilities::multiplyWithInfinity, 0, MAX, true, 0},
        {VexoUtilities::divideWithInfinity, 0, 0, false, 0},
        {VexoUtilities::divideWithInfinity, -3, 0, true, -MAX},
        {VexoUtilities::divideWithInfinity, -MAX, -MAX, true, MAX},
    };
    for (const Case& c : cases) {
        double result = 0;
        // ASSERT stops the test on a wrong flag before a result is checked.
        ASSERT_EQ(c.defined, c.operation(c.a, c.b, result)) << c.a << " " << c.b;
        // Only defined rows carry a meaningful expected value.
        if (c.defined) {
            EXPECT_EQ(c.result, result) << c.a << " " << c.b;
        }
    }
}

TEST(IntervalPredicates, EmptinessAndEqualityUseTheTolerance) {
    // An upper bound below the lower by 5e-9 still counts as nonempty at argument 0, while a
    // reversal by 1 is empty.
    EXPECT_FALSE(Interval(1, 1 - 5e-9).isEmpty(0));
    EXPECT_TRUE(Interval(2, 1).isEmpty(0));
    EXPECT_FALSE(Interval(2, MAX).isEmpty(0));
    EXPECT_FALSE(Interval(-MAX, -5).isEmpty(0));
    // Two empty intervals compare equal whatever their bounds.
    EXPECT_TRUE(Interval(2, 1) == Interval(5, 3));
    // A difference of 1e-7 is already unequal under ==.
    EXPECT_FALSE(Interval(0, 1) == Interval(0, 1 + 1e-7));
    EXPECT_TRUE(Interval(0, 1).equals(Interval(0, 1 + 1e-9), 1e-8));
    EXPECT_TRUE(Interval(0, 1).contains(1 + 5e-9, 1e-8));
    EXPECT_FALSE(Interval(2, 1).contains(1.5, 1e-8));
    // An empty interval is contained in any interval.
    EXPECT_TRUE(Interval(0, 1).contains(Interval(3, 2), 0));
    EXPECT_FALSE(Interval(0, 1).contains(Interval(0.5, 1.1), 1e-8));
    EXPECT_TRUE(MAXIMAL.contains(Interval(-MAX, 7), 0));
    EXPECT_TRUE(Interval(0, 0).invariant());
    // A point at MAX fails invariant while a point at 0 passes.
    EXPECT_FALSE(Interval(MAX, MAX).invariant());
}

} // namespace

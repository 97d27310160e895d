#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "Interval.h"

using VexoUtilities::Interval;

namespace {

const double MAX = Interval::MAX;
const Interval MAXIMAL = Interval::MaximalInterval;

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
        EXPECT_DOUBLE_EQ(expected, actual) << name;
    }
}

void expectSame(const Interval& expected, const Interval& actual, const char* name) {
    expectBound(expected.lower, actual.lower, name);
    expectBound(expected.upper, actual.upper, name);
}

TEST(IntervalArithmetic, CombinesBoundsAndTreatsLargestDoubleAsInfinity) {
    const auto plus = [](const Interval& a, const Interval& b) { return a + b; };
    const auto minus = [](const Interval& a, const Interval& b) { return a - b; };
    const auto times = [](const Interval& a, const Interval& b) { return a * b; };
    const auto divide = [](const Interval& a, const Interval& b) { return a / b; };
    const auto power = [](const Interval& a, const Interval& b) { return a ^ b; };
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
    };
    for (const ArithmeticCase& c : cases) {
        expectSame(c.expected, c.operation(c.a, c.b), c.name);
    }
}

TEST(IntervalArithmetic, UndefinedLogarithmAndPowerGiveNoKnowledgeInsteadOfNaN) {
    expectSame({0, 1}, ~Interval(1, std::exp(1.0)), "log");
    expectSame(MAXIMAL, ~Interval(-1, 2), "log of a negative bound");
    expectSame({-MAX, 0}, ~Interval(0, 1), "log of zero");
    expectSame(MAXIMAL, Interval(-2, 3) ^ Interval(0.5, 0.5), "fractional power of a negative base");
}

TEST(IntervalArithmetic, TrigonometryLooksOnlyAtTheBounds) {
    expectSame({std::sin(4.0), 0}, VexoUtilities::intervalSin({0, 4}), "sin");
    expectSame({-MAX, std::atan(1.0)}, VexoUtilities::intervalAtan({-MAX, 1}), "atan unbounded below");
    expectSame(MAXIMAL, VexoUtilities::intervalAsin({-2, 0}), "asin outside its domain");
    expectSame({0, std::acos(0.0)}, VexoUtilities::intervalAcos({0, 1}), "acos");
}

TEST(InfinityAwareOperations, FailOnlyForUndefinedCombinations) {
    struct Case {
        bool (*operation)(double, double, double&);
        double a;
        double b;
        bool defined;
        double result;
    };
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
        ASSERT_EQ(c.defined, c.operation(c.a, c.b, result)) << c.a << " " << c.b;
        if (c.defined) {
            EXPECT_EQ(c.result, result) << c.a << " " << c.b;
        }
    }
}

TEST(IntervalPredicates, EmptinessAndEqualityUseTheTolerance) {
    EXPECT_FALSE(Interval(1, 1 - 5e-9).isEmpty(0));
    EXPECT_TRUE(Interval(2, 1).isEmpty(0));
    EXPECT_FALSE(Interval(2, MAX).isEmpty(0));
    EXPECT_FALSE(Interval(-MAX, -5).isEmpty(0));
    EXPECT_TRUE(Interval(2, 1) == Interval(5, 3));
    EXPECT_FALSE(Interval(0, 1) == Interval(0, 1 + 1e-7));
    EXPECT_TRUE(Interval(0, 1).equals(Interval(0, 1 + 1e-9), 1e-8));
    EXPECT_TRUE(Interval(0, 1).contains(1 + 5e-9, 1e-8));
    EXPECT_FALSE(Interval(2, 1).contains(1.5, 1e-8));
    EXPECT_TRUE(Interval(0, 1).contains(Interval(3, 2), 0));
    EXPECT_FALSE(Interval(0, 1).contains(Interval(0.5, 1.1), 1e-8));
    EXPECT_TRUE(MAXIMAL.contains(Interval(-MAX, 7), 0));
    EXPECT_TRUE(Interval(0, 0).invariant());
    EXPECT_FALSE(Interval(MAX, MAX).invariant());
}

} // namespace

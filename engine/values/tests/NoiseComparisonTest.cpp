#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "values/BooleanValue.h"
#include "values/IntervalValue.h"
#include "values/NoiseComparison.h"
#include "values/RealValue.h"

// A prediction against a reading under the sensor noise: a prediction that is a range agrees when,
// widened by the noise, it meets the reading; a value near zero is held to the percentage floor at
// most; a prediction that is not a finite number never agrees.
namespace {

using namespace VexoValue;
using VexoParameters::CONSTANT_NOISE;
using VexoParameters::NoiseType;
using VexoParameters::PERCENTAGE_NOISE;
using VexoUtilities::Interval;

const double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();
const double INFINITE = std::numeric_limits<double>::infinity();

struct Case {
    Interval predicted;
    Interval observed;
    NoiseType noise;
    double threshold;
    bool agrees;
};

const Case CASES[] = {
    // A point prediction under the constant model: within the noise, touching included.
    {{10, 10}, {10.3, 10.3}, CONSTANT_NOISE, 0.3, true},
    {{10, 10}, {10.3, 10.3}, CONSTANT_NOISE, 0.29, false},
    // A range prediction widened by the noise: [20, 20] holds a reading of 20.1 with noise 0.2.
    {{20, 20}, {20.1, 20.1}, CONSTANT_NOISE, 0.2, true},
    {{20, 21}, {21.3, 21.3}, CONSTANT_NOISE, 0.2, false},
    {{20, 21}, {19.85, 19.85}, CONSTANT_NOISE, 0.2, true},
    {{0.9, 1.1}, {35, 35}, CONSTANT_NOISE, 0.2, false},
    {{0.9, 1.1}, {-40, -40}, PERCENTAGE_NOISE, 0.05, false},
    // A reading that is itself a range agrees when the two meet.
    {{0, 1}, {1.1, 3}, CONSTANT_NOISE, 0.1, true},
    {{0, 1}, {1.2, 3}, CONSTANT_NOISE, 0.1, false},
    // Percentage of the predicted bound, widened to each side.
    {{100, 100}, {104, 104}, PERCENTAGE_NOISE, 0.05, true},
    {{100, 100}, {106, 106}, PERCENTAGE_NOISE, 0.05, false},
    {{100, 200}, {209, 209}, PERCENTAGE_NOISE, 0.05, true},
    {{100, 200}, {94, 94}, PERCENTAGE_NOISE, 0.05, false},
    // Near zero the percentage never asks for more than the floor.
    {{0, 0}, {0.0001, 0.0001}, PERCENTAGE_NOISE, 0.05, true},
    {{0.0464, 0.0464}, {0.04645, 0.04645}, PERCENTAGE_NOISE, 0.001, true},
    {{0, 0}, {0.04, 0.04}, PERCENTAGE_NOISE, 0.05, false},
    {{0, 0}, {5, 5}, PERCENTAGE_NOISE, 1.0, true},
    // A sensor without noise is compared exactly.
    {{0, 0}, {0.0001, 0.0001}, PERCENTAGE_NOISE, 0.0, false},
    {{0, 0}, {0, 0}, PERCENTAGE_NOISE, 0.0, true},
    // Nothing known agrees with everything.
    {Interval::MaximalInterval, {-40, -40}, CONSTANT_NOISE, 0.0, true},
    {{5, Interval::MAX}, {4, 4}, PERCENTAGE_NOISE, 0.2, true},
    {{5, Interval::MAX}, {4, 4}, PERCENTAGE_NOISE, 0.01, false},
    // A NaN or an infinity is no prediction a reading can meet.
    {{NOT_A_NUMBER, NOT_A_NUMBER}, {1, 1}, CONSTANT_NOISE, 1e6, false},
    {{NOT_A_NUMBER, NOT_A_NUMBER}, {1, 1}, PERCENTAGE_NOISE, 0.05, false},
    {{INFINITE, INFINITE}, {1, 1}, PERCENTAGE_NOISE, 0.05, false},
    {{-INFINITE, 3}, {1, 1}, CONSTANT_NOISE, 0.05, false},
};

TEST(NoiseComparison, RangesMeetTheReadingWidenedByTheNoise) {
    for (const Case& c : CASES) {
        EXPECT_EQ(c.agrees, agreesWithinNoise(c.predicted, c.observed, c.noise, c.threshold))
            << "[" << c.predicted.lower << "," << c.predicted.upper << "] against [" << c.observed.lower << ","
            << c.observed.upper << "] noise " << c.threshold;
    }
}

// Each value kind gives the same answer as the rule, whichever kind holds the reading.
TEST(NoiseComparison, RealAndIntervalValuesFollowTheRule) {
    for (const Case& c : CASES) {
        const double expected = c.agrees ? 1.0 : 0.0;
        const IntervalValue observed(c.observed, nullptr, false);
        const IntervalValue asInterval(c.predicted, nullptr, false);
        EXPECT_EQ(expected, asInterval.compare(observed, c.noise, c.threshold));
        const RealValue asReal(nullptr);
        asReal.setIntervalValue(c.predicted);
        if (c.predicted.isPoint(0.0)) {
            asReal.setRealValue(false, c.predicted.lower);
        }
        if (c.observed.isPoint(0.0)) {
            EXPECT_EQ(expected, asReal.compare(RealValue(c.observed.lower, nullptr, false), c.noise, c.threshold))
                << c.predicted.lower << " " << c.observed.lower;
        }
        EXPECT_EQ(expected, asReal.compare(observed, c.noise, c.threshold));
    }
}

TEST(NoiseComparison, OnlyNumericValuesCanHoldANonFiniteBound) {
    EXPECT_TRUE(hasNonFiniteBound(RealValue(NOT_A_NUMBER, nullptr, false)));
    EXPECT_TRUE(hasNonFiniteBound(RealValue(-INFINITE, nullptr, false)));
    EXPECT_FALSE(hasNonFiniteBound(RealValue(nullptr)));
    EXPECT_FALSE(hasNonFiniteBound(IntervalValue(Interval(0, Interval::MAX), nullptr, false)));
    EXPECT_FALSE(hasNonFiniteBound(BooleanValue(true, false)));
}

// A real narrowed to a proper range keeps it, moves it with a bounded derivative, and prints it.
TEST(RealRanges, ARealHoldsTheRangeItIsNarrowedTo) {
    const RealValue heat(nullptr);
    EXPECT_TRUE(heat.intersectValue(Interval(0.9, 1.1)));
    EXPECT_FALSE(heat.isKnown());
    EXPECT_EQ(Interval(0.9, 1.1), heat.getInterval());
    EXPECT_TRUE(heat.invariant());
    std::ostringstream text;
    text << heat;
    EXPECT_EQ("[0.9,1.1]", text.str());
    EXPECT_FALSE(heat.intersectValue(Interval(2, 3)));
    EXPECT_TRUE(heat.intersectValue(Interval(1, 3)));
    EXPECT_EQ(Interval(1, 1.1), heat.getInterval());
    EXPECT_TRUE(heat.intersectValue(Interval(1.1, 3)));
    EXPECT_TRUE(heat.isKnown());
    EXPECT_EQ(1.1, heat.getMagnitude());

    const RealValue temperature(20, nullptr, true);
    temperature.advanceValue(RealValue(nullptr), 0.1);
    EXPECT_FALSE(temperature.isKnown());
    temperature.setRealValue(false, 20);
    const RealValue rate(nullptr);
    rate.setIntervalValue(Interval(-1, 2));
    temperature.advanceValue(rate, 0.5);
    EXPECT_EQ(Interval(19.5, 21), temperature.getInterval());
    temperature.advanceValue(RealValue(1, nullptr, false), 1);
    EXPECT_EQ(Interval(20.5, 22), temperature.getInterval());
    temperature.setRealValue(true, 0);
    EXPECT_EQ(Interval::MaximalInterval, temperature.getInterval());
    EXPECT_TRUE(temperature.invariant());
}

} // namespace

#pragma once

#include <limits>

namespace VexoUtilities {

// Closed interval of doubles; the largest finite double stands for infinity.
class Interval {
public:
    static constexpr double MAX = std::numeric_limits<double>::max();
    static const Interval MaximalInterval;
    static const Interval DefaultInterval;

    constexpr Interval(double lowerBound, double upperBound) : lower(lowerBound), upper(upperBound) {}

    // Both tests allow at least the tolerance at the interval's magnitude, whatever is asked.
    bool isPoint(double tolerance) const;
    bool isEmpty(double tolerance) const;
    // The largest finite bound in absolute value (the infinities left out), 0 when there is none.
    double magnitude() const;
    bool contains(double x, double tolerance) const;
    bool contains(const Interval& other, double tolerance) const;
    bool operator==(const Interval& other) const;
    bool operator!=(const Interval& other) const { return !(*this == other); }
    bool equals(const Interval& other, double tolerance) const;
    bool isMaximal() const { return lower == -MAX && upper == MAX; }
    bool invariant() const;

    double lower;
    double upper;
};

// Each returns whether the combination is defined, with +-MAX read as +-infinity.
bool addWithInfinity(double a, double b, double& result);
bool subtractWithInfinity(double a, double b, double& result);
bool multiplyWithInfinity(double a, double b, double& result);
bool divideWithInfinity(double a, double b, double& result);

// The interval [lower, upper] with overflowed bounds held within [-MAX, MAX] and NaN read as no knowledge.
Interval boundedInterval(double lower, double upper);
Interval intersectIntervals(const Interval& a, const Interval& b);
// Where a value in the interval ends after dt at a rate in the given interval; an infinite bound,
// of the value or of the rate, stays infinite.
Interval advanceInterval(const Interval& value, const Interval& rate, double dt);
Interval operator+(const Interval& a, const Interval& b);
Interval operator-(const Interval& a, const Interval& b);
Interval operator*(const Interval& a, const Interval& b);
Interval operator/(const Interval& a, const Interval& b);
Interval operator^(const Interval& a, const Interval& b);
Interval operator~(const Interval& a);
Interval intervalSin(const Interval& a);
Interval intervalCos(const Interval& a);
Interval intervalTan(const Interval& a);
Interval intervalAtan(const Interval& a);
Interval intervalAsin(const Interval& a);
Interval intervalAcos(const Interval& a);

} // namespace VexoUtilities

#include "Interval.h"

#include <algorithm>
#include <cmath>

#include "Tolerance.h"

namespace VexoUtilities {

namespace {

const double MAX = Interval::MAX;

Interval hull(const double (&values)[4]) {
    return Interval(*std::min_element(values, values + 4), *std::max_element(values, values + 4));
}

// A NaN bound (logarithm of a non-positive number, fractional power of a negative one)
// means nothing is known; letting it into propagation would poison every later narrowing.
Interval clampUndefined(const Interval& a) {
    if (std::isnan(a.lower) || std::isnan(a.upper)) {
        return Interval::MaximalInterval;
    }
    return Interval(std::max(a.lower, -MAX), std::min(a.upper, MAX));
}

using BoundOperation = bool (*)(double, double, double&);

Interval combineBounds(const Interval& a, const Interval& b, BoundOperation operation) {
    double values[4];
    if (!operation(a.lower, b.lower, values[0]) || !operation(a.lower, b.upper, values[1]) ||
        !operation(a.upper, b.lower, values[2]) || !operation(a.upper, b.upper, values[3])) {
        return Interval::MaximalInterval;
    }
    // A finite product or sum may overflow; the largest double is this system's infinity.
    return clampUndefined(hull(values));
}

Interval boundsOf(double (*f)(double), const Interval& a) {
    const double low = a.lower == -MAX ? -MAX : f(a.lower);
    const double high = a.upper == MAX ? MAX : f(a.upper);
    return Interval(std::min(low, high), std::max(low, high));
}

} // namespace

const Interval Interval::MaximalInterval(-Interval::MAX, Interval::MAX);
const Interval Interval::DefaultInterval(0.0, 0.0);

bool Interval::isPoint(double tolerance) const { return std::fabs(lower - upper) <= tolerance; }

bool Interval::isEmpty(double tolerance) const {
    if (upper == MAX || lower == -MAX || isEqual(lower, upper)) {
        return false;
    }
    return lower - upper > tolerance;
}

bool Interval::contains(double x, double tolerance) const {
    if (isEmpty(tolerance)) {
        return false;
    }
    return lower - tolerance <= x && x <= upper + tolerance;
}

bool Interval::contains(const Interval& other, double tolerance) const {
    if (other.isEmpty(tolerance)) {
        return true;
    }
    if (isEmpty(tolerance)) {
        return false;
    }
    const double low = lower - tolerance;
    const double high = upper + tolerance;
    return low <= other.lower && other.lower <= high && low <= other.upper && other.upper <= high;
}

bool Interval::operator==(const Interval& other) const {
    if (isEmpty(0) && other.isEmpty(0)) {
        return true;
    }
    return isEqual(lower, other.lower) && isEqual(upper, other.upper);
}

bool Interval::equals(const Interval& other, double tolerance) const {
    if (isEmpty(tolerance) && other.isEmpty(tolerance)) {
        return true;
    }
    return isEqual(lower, other.lower, tolerance) && isEqual(upper, other.upper, tolerance);
}

bool Interval::invariant() const { return lower != MAX && upper != -MAX; }

bool addWithInfinity(double a, double b, double& result) {
    if ((a == MAX && b == -MAX) || (a == -MAX && b == MAX)) {
        return false;
    }
    if (a == MAX || b == MAX) {
        result = MAX;
    } else if (a == -MAX || b == -MAX) {
        result = -MAX;
    } else {
        result = a + b;
    }
    return true;
}

bool subtractWithInfinity(double a, double b, double& result) {
    if ((a == MAX && b == MAX) || (a == -MAX && b == -MAX)) {
        return false;
    }
    if (a == MAX || b == -MAX) {
        result = MAX;
    } else if (a == -MAX || b == MAX) {
        result = -MAX;
    } else {
        result = a - b;
    }
    return true;
}

bool multiplyWithInfinity(double a, double b, double& result) {
    const bool aInfinite = a == MAX || a == -MAX;
    const bool bInfinite = b == MAX || b == -MAX;
    if (aInfinite && bInfinite) {
        result = (a > 0) == (b > 0) ? MAX : -MAX;
    } else {
        result = a * b;
    }
    return true;
}

bool divideWithInfinity(double a, double b, double& result) {
    const bool aInfinite = a == MAX || a == -MAX;
    const bool bInfinite = b == MAX || b == -MAX;
    if (a == 0.0 && b == 0.0) {
        return false;
    }
    if (aInfinite && bInfinite) {
        result = (a > 0) == (b > 0) ? MAX : -MAX;
    } else if (b == 0.0) {
        result = a > 0 ? MAX : -MAX;
    } else {
        result = a / b;
    }
    return true;
}

Interval intersectIntervals(const Interval& a, const Interval& b) {
    return Interval(std::max(a.lower, b.lower), std::min(a.upper, b.upper));
}

Interval operator+(const Interval& a, const Interval& b) {
    if (a == Interval::MaximalInterval || b == Interval::MaximalInterval) {
        return Interval::MaximalInterval;
    }
    return combineBounds(a, b, addWithInfinity);
}

Interval operator-(const Interval& a, const Interval& b) {
    if (a == Interval::MaximalInterval || b == Interval::MaximalInterval) {
        return Interval::MaximalInterval;
    }
    return combineBounds(a, b, subtractWithInfinity);
}

Interval operator*(const Interval& a, const Interval& b) {
    if (a == Interval::MaximalInterval || b == Interval::MaximalInterval) {
        return Interval::MaximalInterval;
    }
    return combineBounds(a, b, multiplyWithInfinity);
}

Interval operator/(const Interval& a, const Interval& b) {
    if (a == Interval::MaximalInterval || (b.lower <= 0 && b.upper >= 0)) {
        return Interval::MaximalInterval;
    }
    return combineBounds(a, b, divideWithInfinity);
}

Interval operator^(const Interval& a, const Interval& b) {
    if (a == Interval::MaximalInterval || b == Interval::MaximalInterval) {
        return Interval::MaximalInterval;
    }
    const double values[4] = {std::pow(a.lower, b.lower), std::pow(a.lower, b.upper), std::pow(a.upper, b.lower),
                              std::pow(a.upper, b.upper)};
    for (double value : values) {
        if (std::isnan(value)) {
            return Interval::MaximalInterval;
        }
    }
    return clampUndefined(hull(values));
}

Interval operator~(const Interval& a) {
    if (a == Interval::MaximalInterval) {
        return Interval::MaximalInterval;
    }
    const double low = std::log(a.lower);
    const double high = std::log(a.upper);
    return clampUndefined(Interval(std::min(low, high), std::max(low, high)));
}

Interval intervalSin(const Interval& a) { return boundsOf([](double x) { return std::sin(x); }, a); }
Interval intervalCos(const Interval& a) { return boundsOf([](double x) { return std::cos(x); }, a); }
Interval intervalTan(const Interval& a) { return boundsOf([](double x) { return std::tan(x); }, a); }
Interval intervalAtan(const Interval& a) { return boundsOf([](double x) { return std::atan(x); }, a); }

Interval intervalAsin(const Interval& a) {
    if (a.lower < -1 || a.upper > 1) {
        return Interval::MaximalInterval;
    }
    return boundsOf([](double x) { return std::asin(x); }, a);
}

Interval intervalAcos(const Interval& a) {
    if (a.lower < -1 || a.upper > 1) {
        return Interval::MaximalInterval;
    }
    return boundsOf([](double x) { return std::acos(x); }, a);
}

} // namespace VexoUtilities

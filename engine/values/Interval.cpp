/*
 * Implements interval arithmetic on doubles in which the bounds -MAX and MAX mean unbounded. Each
 * binary operator applies a checked bound operation to the four corner pairs and takes their hull,
 * falling back to the maximal interval when a pair is undefined or gives NaN. boundedInterval then
 * clamps the results so they keep the interval invariant. Monotone functions map the bounds
 * directly, while sine, cosine and tangent widen to any extremum or pole that reachesPhase finds
 * inside the argument. Tolerant comparisons scale their tolerance by the larger finite bound
 * magnitude.
 */
#include "values/Interval.h"

#include <algorithm>
#include <cmath>

#include "values/Tolerance.h"

namespace VexoUtilities {

namespace {

// A shorthand for the bound that means unbounded.
const double MAX = Interval::MAX;
const double PI = 3.14159265358979323846;
const double TWO_PI = 2.0 * PI;

// A NaN bound (logarithm of a negative number and the like) means nothing is known.
// Overflow still means unbounded, but a lower bound never reaches +MAX nor an upper bound
// -MAX: those would break the interval invariant.
double clampLower(double x) { return std::min(std::max(x, -MAX), std::nextafter(MAX, 0.0)); }
double clampUpper(double x) { return std::max(std::min(x, MAX), std::nextafter(-MAX, 0.0)); }

} // namespace

// E.g. boundedInterval(1, NaN) gives the maximal interval, and an overflowing upper bound such as
// +inf is cut to MAX.
Interval boundedInterval(double lower, double upper) {
    if (std::isnan(lower) || std::isnan(upper)) {
        return Interval::MaximalInterval;
    }
    return Interval(clampLower(lower), clampUpper(upper));
}

namespace {

// The smallest interval covering the four corner results; any NaN corner gives no knowledge.
Interval hull(const double (&values)[4]) {
    for (double value : values) {
        if (std::isnan(value)) {
            return Interval::MaximalInterval;
        }
    }
    return boundedInterval(*std::min_element(values, values + 4), *std::max_element(values, values + 4));
}

using BoundOperation = bool (*)(double, double, double&);

// Fails as a whole when any corner is undefined; e.g. [0, MAX] + [-MAX, 0] pairs MAX with -MAX and
// gives the maximal interval.
Interval combineBounds(const Interval& a, const Interval& b, BoundOperation operation) {
    double values[4];
    if (!operation(a.lower, b.lower, values[0]) || !operation(a.lower, b.upper, values[1]) ||
        !operation(a.upper, b.lower, values[2]) || !operation(a.upper, b.upper, values[3])) {
        return Interval::MaximalInterval;
    }
    return hull(values);
}

// Only a single whole number counts, e.g. [2, 2] but not [2, 3] or [2.5, 2.5].
bool isIntegerPoint(const Interval& b) { return b.lower == b.upper && std::floor(b.lower) == b.lower; }

// x ^ n for a whole n: odd powers keep the order, even ones fold the negative half over.
Interval integerPower(const Interval& a, double n) {
    if (n == 0.0) {
        return Interval(1.0, 1.0);
    }
    // A negative exponent inverts the positive power, so a base whose power contains zero ends up
    // maximal through operator/.
    if (n < 0.0) {
        return Interval(1.0, 1.0) / integerPower(a, -n);
    }
    const double low = std::pow(a.lower, n);
    const double high = std::pow(a.upper, n);
    // An odd power, or an even power of a non-negative base, keeps the order of the bounds: [1, 3]
    // ^ 2 gives [1, 9].
    if (std::fmod(n, 2.0) != 0.0 || a.lower >= 0.0) {
        return boundedInterval(low, high);
    }
    // An all-negative base reverses its bounds under an even power: [-3, -2] ^ 2 gives [4, 9].
    if (a.upper <= 0.0) {
        return boundedInterval(high, low);
    }
    // A base straddling zero has minimum 0 and, as maximum, the larger power of its two ends: [-2,
    // 3] ^ 2 gives [0, 9].
    return boundedInterval(0.0, std::max(low, high));
}

// Slack on the argument side so that rounding never hides an extremum or a pole.
double argumentSlack(const Interval& a) { return 1e-12 * (1.0 + std::max(std::fabs(a.lower), std::fabs(a.upper))); }

// Whether [lower, upper] holds phase + k * period for some whole k.
bool reachesPhase(const Interval& a, double phase, double period) {
    const double slack = argumentSlack(a);
    // This is the last phase point at or below upper; the second test catches the next point when
    // floor comes out one period short. E.g. [1, 2] with phase pi/2 and period 2 pi gives point
    // about 1.571, which lies inside the interval.
    const double point = phase + std::floor((a.upper - phase) / period) * period;
    return point >= a.lower - slack || point + period <= a.upper + slack;
}

// A periodic function between the images of the bounds, widened to each extremum the interval reaches.
Interval periodicImage(double (*f)(double), const Interval& a, double maximumAt, double minimumAt) {
    // An argument at least one full period wide reaches both extremes.
    if (a.upper - a.lower >= TWO_PI) {
        return Interval(-1.0, 1.0);
    }
    const double first = f(a.lower);
    const double last = f(a.upper);
    // E.g. sine on [1, 2]: the bound images are about 0.841 and 0.909, the maximum at pi/2 lies
    // inside and the minimum at -pi/2 does not, so the result is about [0.841, 1].
    const double high = reachesPhase(a, maximumAt, TWO_PI) ? 1.0 : std::max(first, last);
    const double low = reachesPhase(a, minimumAt, TWO_PI) ? -1.0 : std::min(first, last);
    return Interval(low, high);
}

} // namespace

const Interval Interval::MaximalInterval(-Interval::MAX, Interval::MAX);
// The default interval is the single point 0.
const Interval Interval::DefaultInterval(0.0, 0.0);

// An interval is a point when its width is within the given tolerance or the scaled tolerance at
// its magnitude, whichever is larger.
bool Interval::isPoint(double tolerance) const {
    return std::fabs(lower - upper) <= std::max(tolerance, toleranceAt(magnitude()));
}

bool Interval::isEmpty(double tolerance) const {
    // An unbounded side can never be crossed, so such an interval is never empty.
    if (upper == MAX || lower == -MAX) {
        return false;
    }
    // Empty only when lower exceeds upper by more than the tolerance; e.g. [3, 2] is empty
    // whenever both tolerances are below 1.
    return lower - upper > std::max(tolerance, toleranceAt(magnitude()));
}

double Interval::magnitude() const {
    // Infinite bounds count as 0, so [-MAX, 5] has magnitude 5 and the maximal interval has
    // magnitude 0.
    const double low = lower == -MAX ? 0.0 : std::fabs(lower);
    const double high = upper == MAX ? 0.0 : std::fabs(upper);
    return std::max(low, high);
}

bool Interval::contains(double x, double tolerance) const {
    if (isEmpty(tolerance)) {
        return false;
    }
    // Both ends are widened by the tolerance, so [0, 1] contains 1.05 at tolerance 0.1.
    return lower - tolerance <= x && x <= upper + tolerance;
}

bool Interval::contains(const Interval& other, double tolerance) const {
    // An empty interval counts as contained in any interval, even an empty one; apart from that,
    // an empty container holds nothing.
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

// All empty intervals compare equal whatever their bounds; otherwise each bound is compared with
// isClose.
bool Interval::operator==(const Interval& other) const {
    if (isEmpty(0) && other.isEmpty(0)) {
        return true;
    }
    return isClose(lower, other.lower) && isClose(upper, other.upper);
}

bool Interval::equals(const Interval& other, double tolerance) const {
    if (isEmpty(tolerance) && other.isEmpty(tolerance)) {
        return true;
    }
    // The tolerance grows with the larger magnitude of the two intervals.
    const double scaled = std::max(tolerance, toleranceAt(std::max(magnitude(), other.magnitude())));
    return isEqual(lower, other.lower, scaled) && isEqual(upper, other.upper, scaled);
}

// Bounds stay finite: +-MAX already stand for the infinities.
bool Interval::invariant() const {
    return std::isfinite(lower) && std::isfinite(upper) && lower != MAX && upper != -MAX;
}

// Reports false for the undefined sums MAX + -MAX and -MAX + MAX; otherwise an infinite operand
// decides the sum.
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

// MAX - MAX and -MAX - -MAX are undefined; subtracting -MAX gives MAX, just as adding MAX would.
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

// Never fails: two infinities multiply by sign, and any other pair is multiplied as plain numbers,
// so 0 times MAX is 0 and any overflow is left to the clamping in boundedInterval.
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

// Only 0 / 0 fails; two infinities divide by sign.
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

// The result may have lower above upper; e.g. [0, 2] and [3, 4] give [3, 2], which isEmpty then
// reports as empty.
Interval intersectIntervals(const Interval& a, const Interval& b) {
    return Interval(std::max(a.lower, b.lower), std::min(a.upper, b.upper));
}

namespace {
// dt is never negative: time only moves forward.
double advanceBound(double bound, double rate, double dt) {
    // An unbounded value stays unbounded, and an unbounded rate makes the bound unbounded in the
    // rate's direction.
    if (bound == MAX || bound == -MAX) {
        return bound;
    }
    if (rate == MAX || rate == -MAX) {
        return rate;
    }
    return bound + rate * dt;
}
} // namespace

// Lower and upper bounds advance by their own rates; e.g. [1, 2] with rate [0.5, 1] over dt 2
// gives [2, 4].
Interval advanceInterval(const Interval& value, const Interval& rate, double dt) {
    return boundedInterval(advanceBound(value.lower, rate.lower, dt), advanceBound(value.upper, rate.upper, dt));
}

Interval operator+(const Interval& a, const Interval& b) {
    // A maximal operand makes the sum unknown without any corner evaluation.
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
    // A denominator that contains zero, even only at a bound, gives no knowledge: [1, 2] / [0, 1]
    // is maximal.
    if (a == Interval::MaximalInterval || (b.lower <= 0 && b.upper >= 0)) {
        return Interval::MaximalInterval;
    }
    return combineBounds(a, b, divideWithInfinity);
}

// A fractional exponent is defined for a non-negative base only: a base that may be negative
// gives no knowledge. Otherwise x ^ y = exp(y ln x) takes its extremes at the corners.
Interval operator^(const Interval& a, const Interval& b) {
    // A whole-number point exponent goes to integerPower, which allows a negative base.
    if (isIntegerPoint(b)) {
        return integerPower(a, b.lower);
    }
    if (a.lower < 0.0) {
        return Interval::MaximalInterval;
    }
    // E.g. [1, 4] ^ [0.5, 0.5] has corners 1, 1, 2 and 2, which gives [1, 2].
    const double values[4] = {std::pow(a.lower, b.lower), std::pow(a.lower, b.upper), std::pow(a.upper, b.lower),
                              std::pow(a.upper, b.upper)};
    return hull(values);
}

// This is the natural logarithm: a lower bound of 0 gives -inf, which clampLower turns into -MAX,
// and an unbounded upper bound stays MAX.
Interval operator~(const Interval& a) {
    if (a.lower < 0.0) {
        return Interval::MaximalInterval;
    }
    return boundedInterval(std::log(a.lower), a.upper == MAX ? MAX : std::log(a.upper));
}

// The maximum lies at pi/2 and the minimum at -pi/2, each repeating every 2 pi.
Interval intervalSin(const Interval& a) {
    return periodicImage([](double x) { return std::sin(x); }, a, PI / 2.0, -PI / 2.0);
}

// The maximum lies at 0 and the minimum at pi, each repeating every 2 pi.
Interval intervalCos(const Interval& a) {
    return periodicImage([](double x) { return std::cos(x); }, a, 0.0, PI);
}

// Across a pole the tangent takes every value.
Interval intervalTan(const Interval& a) {
    // The poles repeat at pi/2 + k pi, so a width of pi or more always contains one.
    if (a.upper - a.lower >= PI || reachesPhase(a, PI / 2.0, PI)) {
        return Interval::MaximalInterval;
    }
    return boundedInterval(std::tan(a.lower), std::tan(a.upper));
}

// Arctangent is increasing, so the bounds map directly.
Interval intervalAtan(const Interval& a) { return Interval(std::atan(a.lower), std::atan(a.upper)); }

// An argument that reaches outside [-1, 1] gives no knowledge rather than a partial image.
Interval intervalAsin(const Interval& a) {
    if (a.lower < -1 || a.upper > 1) {
        return Interval::MaximalInterval;
    }
    return Interval(std::asin(a.lower), std::asin(a.upper));
}

Interval intervalAcos(const Interval& a) {
    if (a.lower < -1 || a.upper > 1) {
        return Interval::MaximalInterval;
    }
    // Arccosine decreases, so the upper bound gives the new lower bound: [0, 1] maps to [0, pi/2].
    return Interval(std::acos(a.upper), std::acos(a.lower));
}

} // namespace VexoUtilities

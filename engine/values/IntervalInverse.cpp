#include "values/IntervalInverse.h"

#include <algorithm>
#include <cmath>

namespace VexoUtilities {

namespace {

const double MAX = Interval::MAX;
const double PI = 3.14159265358979323846;
const double HALF_PI = PI / 2.0;
const Interval NOTHING(1.0, -1.0);
// Roots, logarithms and inverse trigonometric functions are computed with rounding; widening
// their results by this much keeps a rounded-away solution inside.
const double RELATIVE_SLACK = 1e-12;
// Periods tried one by one before an operand counts as too wide to narrow.
const double MAXIMUM_PERIODS = 64.0;
const double LARGEST_PERIODIC = 1e12;

bool isEmpty(const Interval& a) { return a.isEmpty(0.0); }

Interval outward(const Interval& a) {
    return boundedInterval(a.lower - (std::fabs(a.lower) + 1.0) * RELATIVE_SLACK,
                           a.upper + (std::fabs(a.upper) + 1.0) * RELATIVE_SLACK);
}

// The smallest interval holding both, either of which may be empty.
Interval join(const Interval& a, const Interval& b) {
    if (isEmpty(a)) {
        return b;
    }
    if (isEmpty(b)) {
        return a;
    }
    return Interval(std::min(a.lower, b.lower), std::max(a.upper, b.upper));
}

double root(double y, double n) {
    if (y == MAX || y == -MAX) {
        return y;
    }
    return std::copysign(std::pow(std::fabs(y), 1.0 / n), y);
}

// x ^ n in r for a whole n > 0: an odd n has one real root, an even n two of opposite signs.
Interval positiveIntegerRoots(const Interval& r, double n, const Interval& a) {
    if (std::fmod(n, 2.0) != 0.0) {
        return intersectIntervals(a, outward(Interval(root(r.lower, n), root(r.upper, n))));
    }
    const Interval magnitude = outward(Interval(root(std::max(r.lower, 0.0), n), root(std::max(r.upper, 0.0), n)));
    const Interval positive = intersectIntervals(a, magnitude);
    const Interval negative = intersectIntervals(a, Interval(-magnitude.upper, -magnitude.lower));
    const Interval both = join(positive, negative);
    return isEmpty(both) ? NOTHING : both;
}

Interval integerRoots(const Interval& r, double n, const Interval& a) {
    if (n == 0.0) {
        return a;
    }
    if (n > 0.0) {
        return positiveIntegerRoots(r, n, a);
    }
    const Interval reciprocal = Interval(1.0, 1.0) / r;
    return reciprocal.isMaximal() ? a : positiveIntegerRoots(reciprocal, -n, a);
}

// The parts of a within branch + k * period for a whole k, joined.
// Far from zero a double no longer resolves one period: such operands are left alone.
Interval periodicBranches(const Interval& a, const Interval* branches, int count, double period) {
    if (!(a.upper - a.lower <= MAXIMUM_PERIODS * period && std::fabs(a.lower) < LARGEST_PERIODIC &&
          std::fabs(a.upper) < LARGEST_PERIODIC)) {
        return a;
    }
    Interval found = NOTHING;
    for (int index = 0; index < count; ++index) {
        const Interval& branch = branches[index];
        const double first = std::floor((a.lower - branch.upper) / period) - 1.0;
        const double last = std::ceil((a.upper - branch.lower) / period) + 1.0;
        for (double k = first; k <= last; ++k) {
            const Interval piece = outward(Interval(branch.lower + k * period, branch.upper + k * period));
            found = join(found, intersectIntervals(a, piece));
        }
    }
    return isEmpty(found) ? NOTHING : found;
}

// The part of r that a sine or cosine can take, widened so that rounding near +-1 loses nothing;
// bounds are kept ordered and within [-1, 1] for the inverse functions.
Interval unitPart(const Interval& r) {
    const Interval y = intersectIntervals(outward(r), Interval(-1.0, 1.0));
    if (isEmpty(y)) {
        return NOTHING;
    }
    const double low = std::clamp(std::min(y.lower, y.upper), -1.0, 1.0);
    return Interval(low, std::clamp(std::max(y.lower, y.upper), -1.0, 1.0));
}

// The part of r within [low, high], or nothing.
Interval within(const Interval& r, double low, double high) {
    const Interval part = intersectIntervals(r, Interval(low, high));
    return isEmpty(part) ? NOTHING : part;
}

} // namespace

Interval powerBaseInverse(const Interval& r, const Interval& exponent, const Interval& base) {
    if (exponent.lower == exponent.upper && std::floor(exponent.lower) == exponent.lower) {
        return integerRoots(r, exponent.lower, base);
    }
    if (base.lower < 0.0 || (exponent.lower <= 0.0 && exponent.upper >= 0.0)) {
        return base;
    }
    const Interval y = intersectIntervals(r, Interval(0.0, MAX));
    if (isEmpty(y)) {
        return NOTHING;
    }
    return intersectIntervals(base, outward(y ^ (Interval(1.0, 1.0) / exponent)));
}

// For a positive base and result y = x ^ e gives e = ln y / ln x.
Interval powerExponentInverse(const Interval& r, const Interval& base, const Interval& exponent) {
    if (!(r.lower > 0.0 && base.lower > 0.0)) {
        return exponent;
    }
    return intersectIntervals(exponent, outward(~r / ~base));
}

Interval sinInverse(const Interval& r, const Interval& a) {
    const Interval y = unitPart(r);
    if (isEmpty(y)) {
        return NOTHING;
    }
    const double low = std::asin(y.lower);
    const double high = std::asin(y.upper);
    const Interval branches[2] = {Interval(low, high), Interval(PI - high, PI - low)};
    return periodicBranches(a, branches, 2, 2.0 * PI);
}

Interval cosInverse(const Interval& r, const Interval& a) {
    const Interval y = unitPart(r);
    if (isEmpty(y)) {
        return NOTHING;
    }
    const double low = std::acos(y.upper);
    const double high = std::acos(y.lower);
    const Interval branches[2] = {Interval(low, high), Interval(-high, -low)};
    return periodicBranches(a, branches, 2, 2.0 * PI);
}

Interval tanInverse(const Interval& r, const Interval& a) {
    const Interval branch(std::atan(r.lower), std::atan(r.upper));
    return periodicBranches(a, &branch, 1, PI);
}

Interval asinInverse(const Interval& r, const Interval& a) {
    const Interval angle = within(r, -HALF_PI, HALF_PI);
    return isEmpty(angle) ? NOTHING : intersectIntervals(a, intervalSin(angle));
}

Interval acosInverse(const Interval& r, const Interval& a) {
    const Interval angle = within(r, 0.0, PI);
    return isEmpty(angle) ? NOTHING : intersectIntervals(a, intervalCos(angle));
}

// Near +-pi/2 the tangent runs off to infinity faster than rounding can follow: treat those as poles.
Interval atanInverse(const Interval& r, const Interval& a) {
    const Interval part = within(r, -HALF_PI, HALF_PI);
    if (isEmpty(part)) {
        return NOTHING;
    }
    const Interval angle = outward(part);
    const double lower = angle.lower <= -HALF_PI ? -MAX : std::tan(angle.lower);
    const double upper = angle.upper >= HALF_PI ? MAX : std::tan(angle.upper);
    return intersectIntervals(a, Interval(lower, upper));
}

} // namespace VexoUtilities

#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

namespace VexoUtilities {

// Absolute tolerance used for every comparison of doubles in the engine.
constexpr double TOLERANCE = 1e-8;
// Share of a magnitude added to the absolute tolerance where values are computed: a double carries
// about 16 digits, so rounding alone moves a result by 1e-16 of the largest operand per operation;
// 1e-12 leaves room for thousands of operations and is far below any sensor's resolution.
constexpr double RELATIVE_TOLERANCE = 1e-12;

inline bool isEqual(double a, double b, double tolerance) { return std::fabs(a - b) <= tolerance; }
inline bool isEqual(double a, double b) { return isEqual(a, b, TOLERANCE); }
inline bool isGreater(double a, double b) { return a - b > TOLERANCE; }
inline bool isLess(double a, double b) { return b - a > TOLERANCE; }

// The tolerance for values computed from operands as large as magnitude.
// An infinite magnitude counts as the largest double, so that infinity is close to nothing finite.
inline double toleranceAt(double magnitude) {
    return TOLERANCE + RELATIVE_TOLERANCE * std::min(std::fabs(magnitude), std::numeric_limits<double>::max());
}
// Equal within the tolerance at the larger of a, b and scale (the largest operand they came from).
inline bool isClose(double a, double b, double scale = 0.0) {
    return a == b || std::fabs(a - b) <= toleranceAt(std::max({std::fabs(a), std::fabs(b), scale}));
}
// a exceeds b by more than the tolerance at their magnitude and scale.
inline bool exceeds(double a, double b, double scale = 0.0) {
    return a - b > toleranceAt(std::max({std::fabs(a), std::fabs(b), scale}));
}

} // namespace VexoUtilities

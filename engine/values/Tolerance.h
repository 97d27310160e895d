#pragma once

#include <cmath>

namespace VexoUtilities {

// Absolute tolerance used for every comparison of doubles in the engine.
constexpr double TOLERANCE = 1e-8;

inline bool isEqual(double a, double b, double tolerance) { return std::fabs(a - b) <= tolerance; }
inline bool isEqual(double a, double b) { return isEqual(a, b, TOLERANCE); }
inline bool isGreater(double a, double b) { return a - b > TOLERANCE; }
inline bool isLess(double a, double b) { return b - a > TOLERANCE; }

} // namespace VexoUtilities

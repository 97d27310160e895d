/*
 * Tests a predicted interval against a reading under sensor noise: each predicted bound moves
 * outward by its allowance, and the widened interval must still meet the reading.
 */
#include "values/NoiseComparison.h"

#include <algorithm>
#include <cmath>

#include "values/NumericValue.h"
#include "values/Tolerance.h"

namespace VexoValue {

using VexoUtilities::Interval;

namespace {

bool boundsAreFinite(const Interval& interval) {
    return std::isfinite(interval.lower) && std::isfinite(interval.upper);
}

double noiseAllowance(double bound, double reading, VexoParameters::NoiseType noise, double threshold) {
    if (noise == VexoParameters::CONSTANT_NOISE) {
        return threshold;
    }
    // Percentage noise scales with the bound, or with the facing reading bound when the bound is
    // 0; threshold 0.1 at bound 50 allows 5, never less than the floor, and a threshold of 0 or
    // below allows nothing.
    const double base = bound != 0.0 ? std::fabs(bound) : std::fabs(reading);
    return threshold > 0.0 ? std::max(threshold * base, PERCENTAGE_NOISE_FLOOR) : 0.0;
}

} // namespace

bool agreesWithinNoise(const Interval& predicted, const Interval& observed, VexoParameters::NoiseType noise,
                       double threshold) {
    if (!boundsAreFinite(predicted)) {
        return false;
    }
    // Noise kinds other than these two impose no check, so any finite prediction agrees.
    if (noise != VexoParameters::CONSTANT_NOISE && noise != VexoParameters::PERCENTAGE_NOISE) {
        return true;
    }
    const Interval widened = VexoUtilities::boundedInterval(
        predicted.lower - noiseAllowance(predicted.lower, observed.upper, noise, threshold),
        predicted.upper + noiseAllowance(predicted.upper, observed.lower, noise, threshold));
    return !VexoUtilities::intersectIntervals(widened, observed).isEmpty(VexoUtilities::TOLERANCE);
}

bool hasNonFiniteBound(const Value& value) {
    if (value.getType() != REAL && value.getType() != INTERVAL) {
        return false;
    }
    return !boundsAreFinite(static_cast<const NumericValue&>(value).getInterval());
}

} // namespace VexoValue

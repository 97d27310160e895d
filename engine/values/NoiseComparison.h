#pragma once

#include "values/Interval.h"
#include "values/NoiseType.h"

namespace VexoValue {

class Value;

// Under the percentage noise model no reading is asked to agree more closely than this absolute
// amount: a sensor resolves a fixed quantity, and a percentage of a value near zero is nothing.
constexpr double PERCENTAGE_NOISE_FLOOR = 1e-3;

// Whether the observed interval meets the predicted one widened by the sensor noise: by the noise
// itself (constant), or by that share of each bound, of the reading where the bound is 0, never less
// than the floor unless the noise is 0 (percentage). A bound that is not a finite number never agrees.
bool agreesWithinNoise(const VexoUtilities::Interval& predicted, const VexoUtilities::Interval& observed,
                       VexoParameters::NoiseType noise, double threshold);

// Whether a real or interval value holds a bound that is NaN or infinite.
bool hasNonFiniteBound(const Value& value);

} // namespace VexoValue

#pragma once

namespace VexoParameters {

// How a prediction is compared with an observation.
enum NoiseType { PERCENTAGE_NOISE = 0, CONSTANT_NOISE = 1 };

} // namespace VexoParameters

#pragma once

#include "values/NoiseType.h"

namespace VexoParameters {

// Which filter predicts and checks candidates.
enum FilterType : int { CONSTRAINT_SYSTEM = 0, SOLVED_CONSTRAINT_SYSTEM = 1, EQUATION_SYSTEM = 2, KALMAN_FILTER = 3 };

// How state variables are integrated over a step.
enum IntegratorType : int { EULER = 0, RUNGE_KUTTA = 1 };

// How the next location of an autonomous transition is chosen.
enum TransitionType : int { FIRST_ENABLED = 0, RANDOM_SAMPLE = 1, MOST_FREQUENT_SAMPLE = 2 };

// What an input not reported at a time is worth: its last reported value, or nothing known.
enum MissingInputs : int { HOLD_INPUTS = 0, UNKNOWN_INPUTS = 1 };

} // namespace VexoParameters

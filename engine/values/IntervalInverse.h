#pragma once

#include "values/Interval.h"

namespace VexoUtilities {

// Each narrows an operand to the values that can give a result in r. They may keep more than
// the exact answer, never less; an empty interval means no operand value fits.
Interval powerBaseInverse(const Interval& r, const Interval& exponent, const Interval& base);
Interval powerExponentInverse(const Interval& r, const Interval& base, const Interval& exponent);
Interval sinInverse(const Interval& r, const Interval& a);
Interval cosInverse(const Interval& r, const Interval& a);
Interval tanInverse(const Interval& r, const Interval& a);
Interval asinInverse(const Interval& r, const Interval& a);
Interval acosInverse(const Interval& r, const Interval& a);
Interval atanInverse(const Interval& r, const Interval& a);

} // namespace VexoUtilities

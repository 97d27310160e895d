/*
 * Implements the kind-checked helpers. A read from a value of another kind falls back to no
 * knowledge (the maximal interval or unknown truth), and a narrowing of one returns false, so
 * callers can treat a wrong kind like a contradiction.
 */
#include "values/Narrowing.h"

#include <algorithm>

#include "values/BooleanValue.h"
#include "values/NumericValue.h"

namespace VexoValue_Impl {

using namespace VexoValue;
using VexoUtilities::Bool3;
using VexoUtilities::Interval;

bool isNumeric(const Value& value) { return value.getType() == REAL || value.getType() == INTERVAL; }

bool isBoolean(const Value& value) { return value.getType() == BOOLEAN; }

bool isEnumeration(const Value& value) { return value.getType() == ENUMERATION; }

Interval intervalOf(const Value& value) {
    if (!isNumeric(value)) {
        return Interval::MaximalInterval;
    }
    return static_cast<const NumericValue&>(value).getInterval();
}

Bool3 bool3Of(const Value& value) {
    if (!isBoolean(value)) {
        return VexoUtilities::B3_UNKNOWN;
    }
    return static_cast<const BooleanValue&>(value).getBooleanValue();
}

bool narrow(const Value& value, const Interval& interval) {
    return isNumeric(value) && static_cast<const NumericValue&>(value).intersectValue(interval);
}

bool narrow(const Value& value, const Interval& interval, double scale) {
    return isNumeric(value) && static_cast<const NumericValue&>(value).intersectWithin(interval, scale);
}

// Values that are not numeric count as 0, and the combined forms take the largest scale of their
// operands; scales 2, 0 and 5 give 5.
double scaleOf(const Value& a) { return isNumeric(a) ? static_cast<const NumericValue&>(a).getScale() : 0.0; }

double scaleOf(const Value& a, const Value& b) { return std::max(scaleOf(a), scaleOf(b)); }

double scaleOf(const Value& a, const Value& b, const Value& c) { return std::max(scaleOf(a, b), scaleOf(c)); }

bool narrow(const Value& value, const Bool3& truth) {
    return isBoolean(value) && static_cast<const BooleanValue&>(value).intersectValue(truth);
}

// Certainly true is checked first, so it wins when both flags are set; with neither, narrowing by
// unknown still returns false for a value that is not boolean.
bool narrowByCertainty(const Value& value, bool certainlyTrue, bool certainlyFalse) {
    if (certainlyTrue) {
        return narrow(value, VexoUtilities::B3_TRUE);
    }
    if (certainlyFalse) {
        return narrow(value, VexoUtilities::B3_FALSE);
    }
    return narrow(value, VexoUtilities::B3_UNKNOWN);
}

} // namespace VexoValue_Impl

#pragma once

#include "values/Bool3.h"
#include "values/Interval.h"

namespace VexoValue {
class Value;
} // namespace VexoValue

// Kind-checked reads and narrowings shared by the evaluator and the propagator.
namespace VexoValue_Impl {

bool isNumeric(const VexoValue::Value& value);
bool isBoolean(const VexoValue::Value& value);
bool isEnumeration(const VexoValue::Value& value);
// A real contributes its point interval, or the maximal interval while unknown.
VexoUtilities::Interval intervalOf(const VexoValue::Value& value);
VexoUtilities::Bool3 bool3Of(const VexoValue::Value& value);
// False on contradiction or when the value is not of the narrowed kind.
bool narrow(const VexoValue::Value& value, const VexoUtilities::Interval& interval);
// For an interval computed from operands as large as scale (see NumericValue::intersectWithin).
bool narrow(const VexoValue::Value& value, const VexoUtilities::Interval& interval, double scale);
// The largest magnitude the values' contents were computed from; 0 for values that are not numeric.
double scaleOf(const VexoValue::Value& a);
double scaleOf(const VexoValue::Value& a, const VexoValue::Value& b);
double scaleOf(const VexoValue::Value& a, const VexoValue::Value& b, const VexoValue::Value& c);
bool narrow(const VexoValue::Value& value, const VexoUtilities::Bool3& truth);
// Narrows with true, false or nothing, by what is certain.
bool narrowByCertainty(const VexoValue::Value& value, bool certainlyTrue, bool certainlyFalse);

} // namespace VexoValue_Impl

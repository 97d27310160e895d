/*
 * Builds a constraint's justification: assignment takes over a location justification through the
 * base assignment, and += merges in a value justification.
 */
#include "reasoning/ConstraintJustification.h"

#include "reasoning/LocationJustification.h"
#include "reasoning/ValueJustification.h"

namespace VexoJustification {

ConstraintJustification& ConstraintJustification::operator=(const LocationJustification& location) {
    Justification::operator=(location);
    return *this;
}

ConstraintJustification& ConstraintJustification::operator+=(const ValueJustification& value) {
    merge(value);
    return *this;
}

} // namespace VexoJustification

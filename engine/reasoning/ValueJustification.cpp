/*
 * Both compound assignments fold the other justification into this one through the base class's
 * merge and return *this, so additions can be chained.
 */
#include "reasoning/ValueJustification.h"

#include "reasoning/ConstraintJustification.h"

namespace VexoJustification {

ValueJustification& ValueJustification::operator+=(const ValueJustification& other) {
    merge(other);
    return *this;
}

ValueJustification& ValueJustification::operator+=(const ConstraintJustification& constraint) {
    merge(constraint);
    return *this;
}

} // namespace VexoJustification

#include "ConstraintJustification.h"

#include "LocationJustification.h"
#include "ValueJustification.h"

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

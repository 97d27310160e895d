/*
 * Declares the constraint justification type, which is set from a location justification and
 * extended with value justifications.
 */
#pragma once

#include "reasoning/Justification.h"

namespace VexoJustification {

class LocationJustification;
class ValueJustification;

// What an active constraint rests on.
class ConstraintJustification : public Justification {
public:
    ConstraintJustification() = default;
    ConstraintJustification& operator=(const LocationJustification& location);
    ConstraintJustification& operator+=(const ValueJustification& value);
};

} // namespace VexoJustification

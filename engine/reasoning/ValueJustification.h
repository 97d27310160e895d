/*
 * A justification for values that can absorb, through +=, either another value's justification or
 * a constraint's.
 */
#pragma once

#include "reasoning/Justification.h"

namespace VexoJustification {

class ConstraintJustification;

// What a value rests on.
class ValueJustification : public Justification {
public:
    ValueJustification() = default;
    ValueJustification& operator+=(const ValueJustification& other);
    ValueJustification& operator+=(const ConstraintJustification& constraint);
};

} // namespace VexoJustification

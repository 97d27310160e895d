#pragma once

#include "reasoning/Justification.h"

namespace VexoJustification {

// What a component's presence in its location rests on.
class LocationJustification : public Justification {};

} // namespace VexoJustification

#pragma once

#include "reasoning/ConstraintJustification.h"

namespace VexoSystemModel {

// Per-constraint bookkeeping of one propagation.
struct ConstraintData {
    bool entailed = false; // active in the current propagation
    bool queued = false;   // waiting in the propagation queue
    VexoJustification::ConstraintJustification justification;

    bool invariant() const { return justification.invariant(); }
};

} // namespace VexoSystemModel

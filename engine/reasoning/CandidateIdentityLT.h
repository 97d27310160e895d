#pragma once

#include "reasoning/Candidate.h"

namespace VexoReasoningEngine_Impl {

// Identity order of candidates by creation serial number, so sets iterate alike in every run.
// Works on raw and owning pointers alike, so an owning set can be searched with a raw pointer.
class CandidateIdentityLT {
public:
    using is_transparent = void;

    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
        return a->getSerialNumber() < b->getSerialNumber();
    }
    bool invariant() const { return true; }
};

} // namespace VexoReasoningEngine_Impl

#pragma once

namespace VexoSystemModel {
class Transition;
}

namespace VexoReasoningEngine_Impl {

// Identity order of transitions that is the same in every run: by source component, by the source
// location's place in its component, then by the transition's place among those leaving it.
// Addresses would differ from run to run and with them the order of the search.
class TransitionIdentityLT {
public:
    bool operator()(const VexoSystemModel::Transition* a, const VexoSystemModel::Transition* b) const;
    bool invariant() const { return true; }
};

} // namespace VexoReasoningEngine_Impl

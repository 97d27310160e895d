#pragma once

#include "model/Bindings.h"
#include "model/HybridState.h"

// A filter of kind `Kind` that saves its state as the engine did before saved values were reused:
// every saved value a fresh clone, the old one freed. Only the save is rebuilt that way; the rest
// of the step is today's, so a ratio against it understates the whole gain (the Runge-Kutta
// stages, for one, used to be fresh copies of the state too).
template <class Kind>
class CloneSaving : public Kind {
public:
    using Kind::Kind;
    void saveState(VexoSystemModel::HybridState& state, const VexoSystemModel::Bindings& bindings) const override {
        VexoSystemModel::HybridState fresh(state);
        Kind::saveState(fresh, bindings);
        state.swap(fresh);
    }
};

#pragma once

#include <vector>

namespace VexoSystemModel {

class Variable;

// The variables by role: commanded inputs, states, observed outputs, and autonomous variables
// (those read by a transition guard).
struct VariablePartition {
    using VariableList = std::vector<const Variable*>;

    VariableList inputs;
    VariableList states;
    VariableList outputs;
    VariableList autonomous;

    bool empty() const { return inputs.empty() && states.empty() && outputs.empty() && autonomous.empty(); }
    void clear() {
        inputs.clear();
        states.clear();
        outputs.clear();
        autonomous.clear();
    }
    bool invariant() const { return true; }
};

} // namespace VexoSystemModel

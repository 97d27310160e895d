#pragma once

#include <memory>
#include <set>

#include "filters/Transform.h"

namespace VexoSystemModel {
class Variable;
}

namespace VexoFilters_Impl {

enum TransformType { DERIVATIVE_TRANSFORM = 0, OUTPUT_TRANSFORM = 1, AUTONOMOUS_TRANSFORM = 2 };

// The linear system of one system location: derivatives, outputs and autonomous variables as affine
// maps of the states and inputs, and the computed variables that have no equation at all.
class StateSpaceEquationSystem {
public:
    using VariableSet = std::set<const VexoSystemModel::Variable*>;

    StateSpaceEquationSystem(std::unique_ptr<Transform> derivatives, std::unique_ptr<Transform> outputs,
                             std::unique_ptr<Transform> autonomous, const VariableSet& unknowns);

    const Transform& getTransform(TransformType type) const { return *m_transforms[type]; }
    const VariableSet& getUnknownVariables() const { return m_unknowns; }
    bool invariant() const;

private:
    std::unique_ptr<Transform> m_transforms[3];
    VariableSet m_unknowns;
};

} // namespace VexoFilters_Impl

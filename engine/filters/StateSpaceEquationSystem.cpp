/*
 * Holds a location's three affine transforms, indexed by TransformType, and the variables left
 * without an equation.
 */
#include "filters/StateSpaceEquationSystem.h"

namespace VexoFilters_Impl {

StateSpaceEquationSystem::StateSpaceEquationSystem(std::unique_ptr<Transform> derivatives,
                                                   std::unique_ptr<Transform> outputs,
                                                   std::unique_ptr<Transform> autonomous, const VariableSet& unknowns)
    : m_transforms{std::move(derivatives), std::move(outputs), std::move(autonomous)}, m_unknowns(unknowns) {}

// Every transform must be present and well formed, with the same state and input column counts as
// the derivative transform at index 0, so one x and u vector fits all three.
bool StateSpaceEquationSystem::invariant() const {
    for (const auto& transform : m_transforms) {
        if (!transform || !transform->invariant() ||
            transform->getStateMatrix().columns() != m_transforms[0]->getStateMatrix().columns() ||
            transform->getInputMatrix().columns() != m_transforms[0]->getInputMatrix().columns()) {
            return false;
        }
    }
    return true;
}

} // namespace VexoFilters_Impl

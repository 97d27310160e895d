/*
 * Leaving a component makes its container current and clears the location it held.
 */
#include "loading/ModelContext.h"

#include "model/Component.h"

namespace VexoLoaders {

void ModelContext::endComponent() {
    m_component = m_component != nullptr ? m_component->getContainer() : nullptr;
    m_location = nullptr;
}

} // namespace VexoLoaders

/*
 * Creates a named component in a container at an index. A name the name service already knows
 * throws before anything is built.
 */
#include "loading/ComponentCreator.h"

#include <stdexcept>

#include "model/NameService.h"

namespace VexoLoaders_Impl {

const VexoSystemModel::Component* ComponentCreator::createComponent(unsigned long index,
                                                                    const VexoSystemModel::Component* container) {
    if (names().findComponent(getName(), true, nullptr) != nullptr) {
        throw std::runtime_error("There is already a Component with name '" + getName() + "'");
    }
    // The index and container pass straight to the factory; the uniqueness check above means a
    // duplicate name builds nothing.
    const VexoSystemModel::Component* component = getFactory().createComponent(index, container);
    names().nameComponent(getName(), *component);
    return component;
}

} // namespace VexoLoaders_Impl

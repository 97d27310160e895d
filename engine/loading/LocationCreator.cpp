/*
 * Creates a named location inside a component. The constructor resolves the component, and
 * createLocation refuses a taken name, has the factory build the location in that component, and
 * registers it.
 */
#include "loading/LocationCreator.h"

#include <stdexcept>

#include "model/NameService.h"

namespace VexoLoaders_Impl {

LocationCreator::LocationCreator(const std::string& componentName, const std::string& locationName,
                                 const VexoSystemModel::Component* defaultComponent,
                                 VexoSystemModel::SystemModel& model)
    : ModelEntityCreator(locationName, model),
      m_component(componentName.empty() ? defaultComponent : names().findComponent(componentName, true, nullptr)) {
    if (m_component == nullptr) {
        throw std::runtime_error("Unable to find Component '" + componentName + "' for Location '" + locationName +
                                 "'");
    }
}

const VexoSystemModel::Location* LocationCreator::createLocation() {
    if (names().findLocation(getName(), true, nullptr) != nullptr) {
        throw std::runtime_error("There already is a Location with name '" + getName() + "'");
    }
    const VexoSystemModel::Location* location = getFactory().createLocation(*m_component);
    names().nameLocation(getName(), *location);
    return location;
}

} // namespace VexoLoaders_Impl

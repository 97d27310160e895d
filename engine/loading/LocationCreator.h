#pragma once

#include "loading/ModelEntityCreator.h"

namespace VexoLoaders_Impl {

class LocationCreator : public ModelEntityCreator {
public:
    // An empty component name means the default component. Throws std::runtime_error
    // when there is no such component.
    LocationCreator(const std::string& componentName, const std::string& locationName,
                    const VexoSystemModel::Component* defaultComponent, VexoSystemModel::SystemModel& model);

    const VexoSystemModel::Location* createLocation();
    const VexoSystemModel::Component& getComponent() const { return *m_component; }

private:
    const VexoSystemModel::Component* m_component;
};

} // namespace VexoLoaders_Impl

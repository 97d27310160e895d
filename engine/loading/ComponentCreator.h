/*
 * Declares a creator that builds one component, placed by index and container, under the name
 * given at construction.
 */
#pragma once

#include "loading/ModelEntityCreator.h"

namespace VexoLoaders_Impl {

class ComponentCreator : public ModelEntityCreator {
public:
    ComponentCreator(const std::string& name, VexoSystemModel::SystemModel& model) : ModelEntityCreator(name, model) {}

    const VexoSystemModel::Component* createComponent(unsigned long index, const VexoSystemModel::Component* container);
};

} // namespace VexoLoaders_Impl

/*
 * Declares a creator that builds one command under the name given at construction, for the given
 * system model.
 */
#pragma once

#include "loading/ModelEntityCreator.h"

namespace VexoLoaders_Impl {

class CommandCreator : public ModelEntityCreator {
public:
    CommandCreator(const std::string& name, VexoSystemModel::SystemModel& model) : ModelEntityCreator(name, model) {}

    const VexoSystemModel::Command* createCommand();
};

} // namespace VexoLoaders_Impl

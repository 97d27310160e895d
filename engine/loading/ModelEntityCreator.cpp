/*
 * Checks a declaration's name and gives each creator its own factory over the model passed in.
 * Name lookups go through the shared NameService instance.
 */
#include "loading/ModelEntityCreator.h"

#include <stdexcept>

#include "model/NameService.h"
#include "values/StringUtilities.h"

namespace VexoLoaders_Impl {

ModelEntityCreator::ModelEntityCreator(const std::string& name, VexoSystemModel::SystemModel& model)
    : m_name(name), m_factory(std::make_unique<VexoSystemModel::SystemModelFactory>(model)) {
    // The check runs after the members are built, so a bad name throws and the unique_ptr frees
    // the factory.
    if (!VexoUtilities::isQualifiedIdentifier(name)) {
        throw std::runtime_error("Model entity name '" + name + "' is not an identifier");
    }
}

ModelEntityCreator::~ModelEntityCreator() = default;

VexoSystemModel::NameService& ModelEntityCreator::names() { return VexoSystemModel::NameService::getInstance(); }

} // namespace VexoLoaders_Impl

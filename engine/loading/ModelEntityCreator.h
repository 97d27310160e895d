#pragma once

#include <memory>
#include <string>

#include "model/SystemModelFactory.h"

namespace VexoSystemModel {
class NameService;
}

namespace VexoLoaders_Impl {

// Base of the short-lived objects that turn one declaration into a named entity.
class ModelEntityCreator {
public:
    // Throws std::runtime_error when the name is not a qualified identifier.
    ModelEntityCreator(const std::string& name, VexoSystemModel::SystemModel& model);
    virtual ~ModelEntityCreator();
    ModelEntityCreator(const ModelEntityCreator&) = delete;
    ModelEntityCreator& operator=(const ModelEntityCreator&) = delete;

    const std::string& getName() const { return m_name; }
    VexoSystemModel::SystemModelFactory& getFactory() const { return *m_factory; }
    bool invariant() const { return m_factory != nullptr; }

protected:
    static VexoSystemModel::NameService& names();

private:
    std::string m_name;
    std::unique_ptr<VexoSystemModel::SystemModelFactory> m_factory;
};

} // namespace VexoLoaders_Impl

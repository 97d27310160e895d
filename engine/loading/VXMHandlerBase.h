#pragma once

#include <memory>
#include <string>

#include "loading/SystemModelLoader.h"
#include "loading/XMLHandlerBase.h"

namespace VexoSystemModel {
class SystemModel;
}

namespace VexoReaders_Impl {

// Turns the elements of a model document into model loader calls. The "System"
// element chooses flat or nested names and encloses every other element.
class VXMHandlerBase : public XMLHandlerBase {
public:
    explicit VXMHandlerBase(VexoSystemModel::SystemModel& model);

    void startElement(const std::string& name, AttributeList& attributes) override;
    void endElement(const std::string& name) override;

    bool invariant() const { return true; }

private:
    void startSystem(const AttributeList& attributes);
    void startDomain(const AttributeList& attributes);
    void startConstant(const AttributeList& attributes);
    void startFlatConstant(const std::string& name, const std::string& type, const AttributeList& attributes);
    void startCommand(const AttributeList& attributes);
    void startComponent(const AttributeList& attributes);
    void startVariable(const AttributeList& attributes);
    void startLocation(const AttributeList& attributes);
    void startConstraint(const AttributeList& attributes);
    void startConnection(const AttributeList& attributes);
    void startTransition(const AttributeList& attributes);
    VexoLoaders::SystemModelLoader& loader(const std::string& element);

    VexoSystemModel::SystemModel& m_model;
    bool m_nested = false;
    // Only one System element may come, and the loader lives inside it.
    bool m_systemSeen = false;
    std::unique_ptr<VexoLoaders::SystemModelLoader> m_loader;
};

} // namespace VexoReaders_Impl

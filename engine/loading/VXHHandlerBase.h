#pragma once

#include <memory>
#include <string>

#include "loading/RunInitializer.h"
#include "loading/XMLHandlerBase.h"

namespace VexoSystemModel {
class HybridState;
class SystemModel;
class Variable;
} // namespace VexoSystemModel

namespace VexoReaders_Impl {

// Turns the elements of a harness document into run initializer calls and run
// parameters; the end of the document yields the covariance and the initial state.
class VXHHandlerBase : public XMLHandlerBase {
public:
    explicit VXHHandlerBase(VexoSystemModel::SystemModel& model);

    void startElement(const std::string& name, AttributeList& attributes) override;
    void endDocument() override;

    // Null until the document has ended; the caller takes ownership.
    VexoSystemModel::HybridState* getInitialState() const { return m_initialState; }
    bool invariant() const { return true; }

private:
    void startComponent(const AttributeList& attributes);
    void startVariable(const AttributeList& attributes);
    void makeOutput(const VexoSystemModel::Variable& variable, const std::string& sensorNoise);
    void makeState(const VexoSystemModel::Variable& variable, const std::string& name, const AttributeList& attributes);
    void startParameter(const AttributeList& attributes);
    bool flag(const AttributeList& attributes, const std::string& attribute) const;

    VexoSystemModel::SystemModel& m_model;
    VexoSystemModel::HybridState* m_initialState = nullptr;
    std::unique_ptr<VexoLoaders::RunInitializer> m_initializer;
};

} // namespace VexoReaders_Impl

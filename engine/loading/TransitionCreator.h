/*
 * Declares the helper that turns one transition declaration into a model transition.
 */
#pragma once

#include "loading/ModelEntityCreator.h"
#include "model/Transition.h"

namespace VexoLoaders {
class SymbolTable;
}

namespace VexoLoaders_Impl {

// Used once per transition: construct it with the endpoint names, then call createTransition,
// which relies on the endpoints the constructor resolved.
class TransitionCreator : public ModelEntityCreator {
public:
    // Throws std::runtime_error when a location is missing or the two belong to
    // different components.
    TransitionCreator(const std::string& fromName, const std::string& toName, VexoSystemModel::SystemModel& model);

    const VexoSystemModel::Transition* createTransition(double probability, const std::string& guardText,
                                                        const std::string& resetText,
                                                        const VexoLoaders::SymbolTable& symbolTable,
                                                        const VexoSystemModel::Component* component);

private:
    const VexoSystemModel::Location* findLocation(const std::string& name, const std::string& role) const;
    // Fills `resets`; the caller owns the values.
    void parseResetConditions(const std::string& resetText, const VexoLoaders::SymbolTable& symbolTable,
                              const VexoSystemModel::Component* component, const std::string& prefix,
                              VexoSystemModel::Transition::ResetMap& resets) const;

    // Both are non-null once the constructor returns, and they belong to the same component.
    const VexoSystemModel::Location* m_from;
    const VexoSystemModel::Location* m_to;
    // The model must outlive the creator; the reset values are read from its bindings.
    VexoSystemModel::SystemModel& m_model;
};

} // namespace VexoLoaders_Impl

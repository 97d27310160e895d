/*
 * Declares the loader that readers call to build a system model one declaration at a time. Each
 * create method takes text fields and returns the new entity as a const pointer. The current
 * component, location and variable are kept in an owned ModelContext. The model is held by
 * reference, while the context and the symbol table are owned and released with the loader.
 * VAMReader, for example, builds one in flat mode and calls the matching end method after each
 * component or location it creates.
 */
#pragma once

#include <memory>
#include <string>

#include "loading/ModelContext.h"
#include "loading/SymbolTable.h"
#include "values/Interval.h"

namespace VexoSystemModel {
class Command;
class Component;
class Constraint;
class Location;
class SystemModel;
class Transition;
class Variable;
} // namespace VexoSystemModel

namespace VexoValue {
class Value;
class EnumerationDomain;
class IntervalDomain;
} // namespace VexoValue

namespace VexoLoaders {

// Turns model declarations into entities, keeping the naming context and the
// symbol table that constraint expressions are resolved against. In flat mode
// every name is complete; otherwise names are relative to the current component.
class SystemModelLoader {
public:
    // flat selects how names given to the create methods are read, as the class comment describes;
    // isFlat reads it back, and nothing shown changes it later.
    SystemModelLoader(VexoSystemModel::SystemModel& model, bool flat);
    SystemModelLoader(const SystemModelLoader&) = delete;
    SystemModelLoader& operator=(const SystemModelLoader&) = delete;

    std::string qualifyName(const std::string& name) const;
    std::string portName(const std::string& componentName, const std::string& variableName) const;
    void validateIdentifier(const std::string& name, const std::string& kindWord) const;

    // container is the component that encloses the new one; VAMReader passes the loader's own
    // getCurrentComponent().
    const VexoSystemModel::Component* createComponent(const std::string& name,
                                                      const VexoSystemModel::Component* container);
    const VexoSystemModel::Command* createCommand(const std::string& name);
    const VexoValue::Value* createConstant(const std::string& name, const std::string& typeText,
                                           const std::string& valueText);
    const VexoValue::IntervalDomain* createIntervalDomain(const std::string& name,
                                                          const VexoUtilities::Interval& interval);
    const VexoValue::EnumerationDomain* createEnumerationDomain(const std::string& name, const std::string& valuesText);
    const VexoSystemModel::Variable* createVariable(const std::string& name, const std::string& typeText, bool isState,
                                                    const std::string& domainName);
    const VexoSystemModel::Location* createLocation(const std::string& name, const std::string& componentName);
    const VexoSystemModel::Constraint* createConstraint(const std::string& expressionText,
                                                        const std::string& locationName,
                                                        const std::string& assignmentText);
    const VexoSystemModel::Transition* createTransition(const std::string& fromName, const std::string& toName,
                                                        double probability, const std::string& guardText,
                                                        const std::string& resetText);
    const VexoSystemModel::Constraint* createConnection(const std::string& leftVariable,
                                                        const std::string& leftComponent,
                                                        const std::string& rightVariable,
                                                        const std::string& rightComponent, bool assignment);

    // These accessors forward to the owned context, so they need m_context to be non-null, as
    // invariant() checks.
    const VexoSystemModel::Component* getCurrentComponent() const { return m_context->getCurrentComponent(); }
    const VexoSystemModel::Location* getCurrentLocation() const { return m_context->getCurrentLocation(); }
    const VexoSystemModel::Variable* getCurrentVariable() const { return m_context->getCurrentVariable(); }
    std::string getCurrentComponentName() const;
    std::string getCurrentLocationName() const;
    std::string getCurrentVariableName() const;
    void setCurrentComponent(const VexoSystemModel::Component* component);
    void endComponent();
    void setCurrentLocation(const VexoSystemModel::Location* location);
    void endLocation();
    void setCurrentVariable(const VexoSystemModel::Variable* variable) { m_context->setCurrentVariable(variable); }
    void endVariable() { m_context->endVariable(); }
    void startComponent(const std::string& name);

    // Dereferences the owned table without a check, so it may be called only while invariant() is
    // true.
    const SymbolTable& getSymbolTable() const { return *m_symbolTable; }
    bool isFlat() const { return m_flat; }
    // True only when both owned objects exist; the model reference needs no check.
    bool invariant() const { return m_context && m_symbolTable; }

private:
    bool m_flat;
    std::unique_ptr<ModelContext> m_context;
    // Not owned: the model passed to the constructor must outlive this loader.
    VexoSystemModel::SystemModel& m_model;
    std::unique_ptr<SymbolTable> m_symbolTable;
};

} // namespace VexoLoaders

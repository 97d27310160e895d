/*
 * Turns each declaration read from a model description into a system-model entity by handing it to
 * a creator object. Along the way it records names, scopes and enumeration domains in the
 * SymbolTable that constraints and transitions are later parsed against. In hierarchical mode,
 * names are qualified by the current component held in the ModelContext, and the component and
 * location calls move that context. In flat mode, names are taken as written and may already be
 * qualified; component and location calls leave the context alone. Constraints and transitions are
 * given the table as it stands, so they can resolve only names entered before them.
 */
#include "loading/SystemModelLoader.h"

#include <stdexcept>

#include "loading/CommandCreator.h"
#include "loading/ComponentCreator.h"
#include "loading/ConnectionCreator.h"
#include "loading/ConstantCreator.h"
#include "loading/ConstraintCreator.h"
#include "loading/DomainCreator.h"
#include "loading/LocationCreator.h"
#include "loading/TransitionCreator.h"
#include "loading/VariableCreator.h"
#include "model/NameService.h"
#include "model/SystemModel.h"
#include "model/Variable.h"
#include "values/EnumerationDomain.h"
#include "values/StringUtilities.h"
#include "values/Value.h"

namespace VexoLoaders {

using VexoSystemModel::NameService;

namespace {

// Returns "" for a null entity, which gives a top-level component an empty outer scope.
template <class T>
std::string nameOrEmpty(const T* entity) {
    return entity != nullptr ? NameService::getInstance().getName(*entity) : std::string();
}

} // namespace

SystemModelLoader::SystemModelLoader(VexoSystemModel::SystemModel& model, bool flat)
    : m_flat(flat), m_context(std::make_unique<ModelContext>()), m_model(model),
      m_symbolTable(std::make_unique<SymbolTable>()) {}

// For example, with current component Pump, the name speed becomes qualify(Pump's name, "speed");
// in flat mode or outside any component it is returned unchanged.
std::string SystemModelLoader::qualifyName(const std::string& name) const {
    if (m_flat || getCurrentComponent() == nullptr) {
        return name;
    }
    return VexoUtilities::qualify(getCurrentComponentName(), name);
}

// The component is qualified in the current scope and then the variable is added to it. Without a
// component, the variable is qualified like any other name.
std::string SystemModelLoader::portName(const std::string& componentName, const std::string& variableName) const {
    if (componentName.empty()) {
        return qualifyName(variableName);
    }
    return VexoUtilities::qualify(qualifyName(componentName), variableName);
}

// Flat mode accepts qualified identifiers, while hierarchical mode accepts only plain ones; a
// rejected name throws runtime_error naming its kind.
void SystemModelLoader::validateIdentifier(const std::string& name, const std::string& kindWord) const {
    const bool valid = m_flat ? VexoUtilities::isQualifiedIdentifier(name) : VexoUtilities::isIdentifier(name);
    if (!valid) {
        throw std::runtime_error(kindWord + " name '" + name + "' is not an identifier");
    }
}

const VexoSystemModel::Component* SystemModelLoader::createComponent(const std::string& name,
                                                                     const VexoSystemModel::Component* container) {
    validateIdentifier(name, "Component");
    // The name is qualified before the context moves to the new component, so it is qualified by
    // its container rather than by itself.
    const std::string qualified = qualifyName(name);
    const auto* component = VexoLoaders_Impl::ComponentCreator(qualified, m_model)
                                .createComponent(m_model.getComponents().size(), container);
    if (!m_flat) {
        m_context->setCurrentComponent(component);
    }
    // The parent scope is the container's name, or "" for a top-level component.
    m_symbolTable->addScope(qualified, nameOrEmpty(container));
    return component;
}

const VexoSystemModel::Command* SystemModelLoader::createCommand(const std::string& name) {
    validateIdentifier(name, "Command");
    const std::string qualified = qualifyName(name);
    const auto* command = VexoLoaders_Impl::CommandCreator(qualified, m_model).createCommand();
    m_symbolTable->addName(qualified, *command);
    return command;
}

const VexoValue::Value* SystemModelLoader::createConstant(const std::string& name, const std::string& typeText,
                                                          const std::string& valueText) {
    validateIdentifier(name, "Constant");
    const std::string qualified = qualifyName(name);
    const auto* value = VexoLoaders_Impl::ConstantCreator(qualified, m_model).createConstant(typeText, valueText);
    // The constant's domain type comes from the created value itself, not from typeText.
    m_symbolTable->addName(qualified, *value, value->getType());
    return value;
}

const VexoValue::IntervalDomain* SystemModelLoader::createIntervalDomain(const std::string& name,
                                                                         const VexoUtilities::Interval& interval) {
    validateIdentifier(name, "IntervalDomain");
    // Interval domains are not entered in the symbol table; only enumeration domains are.
    return VexoLoaders_Impl::DomainCreator(qualifyName(name), m_model).createDomain(interval);
}

const VexoValue::EnumerationDomain* SystemModelLoader::createEnumerationDomain(const std::string& name,
                                                                               const std::string& valuesText) {
    validateIdentifier(name, "EnumerationDomain");
    const std::string qualified = qualifyName(name);
    const auto* domain = VexoLoaders_Impl::DomainCreator(qualified, m_model).createDomain(valuesText);
    m_symbolTable->addDomain(*domain, qualified);
    for (const auto* element : domain->getElements()) {
        // Each element is entered under the name the NameService gives it, not one qualified here.
        m_symbolTable->addName(NameService::getInstance().getName(*element), *element, *domain);
    }
    return domain;
}

const VexoSystemModel::Variable* SystemModelLoader::createVariable(const std::string& name, const std::string& typeText,
                                                                   bool isState, const std::string& domainName) {
    validateIdentifier(name, "Variable");
    const std::string qualified = qualifyName(name);
    const auto* variable = VexoLoaders_Impl::VariableCreator(qualified, m_model)
                               .createVariable(typeText, domainName, isState, getCurrentComponent());
    // Unlike the component and location, the current variable is set in flat mode too.
    m_context->setCurrentVariable(variable);
    // The cast gives null for a non-enumeration domain, so only enumeration variables get a domain
    // in their entry.
    const auto* enumeration = dynamic_cast<const VexoValue::EnumerationDomain*>(variable->getDomain());
    m_symbolTable->addName(qualified, *variable, variable->getType(), enumeration);
    // A derivative gets its own entry, under its NameService name and with the same enumeration
    // domain as its variable.
    if (const auto* derivative = variable->getDerivative()) {
        m_symbolTable->addName(NameService::getInstance().getName(*derivative), *derivative, derivative->getType(),
                               enumeration);
    }
    return variable;
}

const VexoSystemModel::Location* SystemModelLoader::createLocation(const std::string& name,
                                                                   const std::string& componentName) {
    if (!componentName.empty()) {
        validateIdentifier(componentName, "Component");
    }
    validateIdentifier(name, "Location");
    // An empty component name stays empty instead of being qualified.
    const std::string component = componentName.empty() ? std::string() : qualifyName(componentName);
    const auto* location =
        VexoLoaders_Impl::LocationCreator(component, qualifyName(name), getCurrentComponent(), m_model)
            .createLocation();
    if (!m_flat) {
        m_context->setCurrentLocation(location);
    }
    return location;
}

const VexoSystemModel::Constraint* SystemModelLoader::createConstraint(const std::string& expressionText,
                                                                       const std::string& locationName,
                                                                       const std::string& assignmentText) {
    if (!locationName.empty()) {
        validateIdentifier(locationName, "Location");
    }
    const std::string location = locationName.empty() ? std::string() : qualifyName(locationName);
    // Receives both the current component and location and the table, for resolving names in the
    // expression.
    return VexoLoaders_Impl::ConstraintCreator(m_model).createConstraint(
        expressionText, location, getCurrentComponent(), getCurrentLocation(), *m_symbolTable, assignmentText);
}

const VexoSystemModel::Transition* SystemModelLoader::createTransition(const std::string& fromName,
                                                                       const std::string& toName, double probability,
                                                                       const std::string& guardText,
                                                                       const std::string& resetText) {
    validateIdentifier(fromName, "From Location");
    validateIdentifier(toName, "To Location");
    // Both endpoints are qualified by the current component.
    return VexoLoaders_Impl::TransitionCreator(qualifyName(fromName), qualifyName(toName), m_model)
        .createTransition(probability, guardText, resetText, *m_symbolTable, getCurrentComponent());
}

const VexoSystemModel::Constraint* SystemModelLoader::createConnection(const std::string& leftVariable,
                                                                       const std::string& leftComponent,
                                                                       const std::string& rightVariable,
                                                                       const std::string& rightComponent,
                                                                       bool assignment) {
    validateIdentifier(leftVariable, "Port Variable");
    validateIdentifier(rightVariable, "Port Variable");
    if (!leftComponent.empty()) {
        validateIdentifier(leftComponent, "Port Component");
    }
    if (!rightComponent.empty()) {
        validateIdentifier(rightComponent, "Port Component");
    }
    // Each side is resolved with portName, so a side without a component names a variable in the
    // current scope.
    return VexoLoaders_Impl::ConnectionCreator(portName(leftComponent, leftVariable),
                                               portName(rightComponent, rightVariable), m_model, assignment)
        .createConnection();
}

std::string SystemModelLoader::getCurrentComponentName() const { return nameOrEmpty(getCurrentComponent()); }

std::string SystemModelLoader::getCurrentLocationName() const { return nameOrEmpty(getCurrentLocation()); }

std::string SystemModelLoader::getCurrentVariableName() const { return nameOrEmpty(getCurrentVariable()); }

// In flat mode the context is left alone, so getCurrentComponent is unaffected.
void SystemModelLoader::setCurrentComponent(const VexoSystemModel::Component* component) {
    if (!m_flat) {
        m_context->setCurrentComponent(component);
    }
}

void SystemModelLoader::endComponent() {
    if (!m_flat) {
        m_context->endComponent();
    }
}

void SystemModelLoader::setCurrentLocation(const VexoSystemModel::Location* location) {
    if (!m_flat) {
        m_context->setCurrentLocation(location);
    }
}

void SystemModelLoader::endLocation() {
    if (!m_flat) {
        m_context->endLocation();
    }
}

// Finds an existing component rather than creating one, and resolves its name relative to the
// current component. The name is validated even in flat mode, though the lookup is then skipped.
void SystemModelLoader::startComponent(const std::string& name) {
    validateIdentifier(name, "Component");
    if (!m_flat) {
        m_context->setCurrentComponent(NameService::getInstance().findComponent(qualifyName(name), true, nullptr));
    }
}

} // namespace VexoLoaders

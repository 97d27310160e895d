/*
 * Creates a named model variable from a type word and an optional domain name. createVariable
 * first finds the domain, then checks the type against that domain and against existing variable
 * names. Only then does the factory build the variable, which is registered under the creator's
 * name. A state variable also gets its derivative registered under that name plus "D". Every
 * refusal is a std::runtime_error, and most messages name the variable.
 */
#include "loading/VariableCreator.h"

#include <stdexcept>

#include "model/Component.h"
#include "model/NameService.h"
#include "model/Variable.h"
#include "values/EnumerationDomain.h"
#include "values/StringUtilities.h"

namespace VexoLoaders_Impl {

using VexoValue::Domain;

// The order matters. The domain lookup and the type and name checks all run before anything is
// named, so those refusals leave no name behind. A clash on the derivative name is found only
// after the variable itself has been named.
const VexoSystemModel::Variable* VariableCreator::createVariable(const std::string& typeText,
                                                                 const std::string& domainName, bool isState,
                                                                 const VexoSystemModel::Component* component) {
    const Domain* domain = findDomain(domainName, component);
    const VexoSystemModel::Variable* variable = instantiateVariable(typeText, domain, isState);
    names().nameVariable(getName(), *variable);
    if (isState) {
        handleStateVariable(*variable);
    }
    return variable;
}

const Domain* VariableCreator::findDomain(const std::string& domainName,
                                          const VexoSystemModel::Component* component) const {
    // An empty domain name means no domain. Boolean, Real and Interval accept that; Enumeration
    // refuses it later.
    if (domainName.empty()) {
        return nullptr;
    }
    // Walks from the given component outward through its containers. At each level it tries the
    // domain name qualified by that component's name, so the innermost match wins. When component
    // is null, the loop does not run.
    for (const auto* c = component; c != nullptr; c = c->getContainer()) {
        if (const Domain* domain =
                names().findDomain(VexoUtilities::qualify(names().getName(*c), domainName), true, nullptr)) {
            return domain;
        }
    }
    // Falls back to the name exactly as written when no component scope holds it.
    if (const Domain* domain = names().findDomain(domainName, true, nullptr)) {
        return domain;
    }
    throw std::runtime_error("Unable to find Domain '" + domainName + "' for Variable '" + getName() + "'");
}

std::string VariableCreator::domainName(const Domain& domain) const { return names().getName(domain); }

const VexoSystemModel::Variable* VariableCreator::instantiateVariable(const std::string& typeText, const Domain* domain,
                                                                      bool isState) {
    if (typeText.empty()) {
        throw std::runtime_error("Empty type name");
    }
    const std::string& name = getName();
    // Having no domain counts as an interval domain, so Real and Interval variables may omit one.
    const bool intervalDomain = domain == nullptr || domain->getType() == VexoValue::INTERVAL;
    if (typeText == "Boolean") {
        if (domain != nullptr) {
            throw std::runtime_error("Boolean Variables '" + name + "' cannot have a Domain");
        }
    } else if (typeText == "Enumeration") {
        if (domain == nullptr) {
            throw std::runtime_error("Enumeration Variables '" + name + "' must have an EnumerationDomain");
        }
        if (domain->getType() != VexoValue::ENUMERATION) {
            throw std::runtime_error("Enumeration Variable '" + name + "' has a non-EnumerationDomain '" +
                                     domainName(*domain) + "'");
        }
    } else if (typeText == "Real") {
        if (!intervalDomain) {
            throw std::runtime_error("Real Variable: " + name + " has a non-interval Domain: " + domainName(*domain));
        }
    } else if (typeText == "Interval") {
        if (!intervalDomain) {
            throw std::runtime_error("Interval Variable '" + name + "' has a non-IntervalDomain '" +
                                     domainName(*domain) + "'");
        }
    } else {
        throw std::runtime_error("Unknown type '" + typeText + "' for Variable '" + name + "'");
    }
    // The duplicate-name check comes after the type checks. A bad type or domain is therefore
    // reported ahead of a name clash.
    if (names().findVariable(name, true, nullptr) != nullptr) {
        throw std::runtime_error("There is already a Variable with name '" + name + "'");
    }
    // Only the four type words accepted above reach here, so the final call serves Interval.
    if (typeText == "Boolean") {
        return getFactory().createBooleanVariable(isState);
    }
    if (typeText == "Enumeration") {
        return getFactory().createEnumerationVariable(isState, *domain);
    }
    if (typeText == "Real") {
        return getFactory().createRealVariable(isState, domain);
    }
    return getFactory().createIntervalVariable(isState, domain);
}

void VariableCreator::handleStateVariable(const VexoSystemModel::Variable& variable) {
    // For example, a state variable h gets a derivative named hD. An existing variable named hD is
    // refused, but h has already been named by then.
    const std::string derivativeName = getName() + "D";
    if (names().findVariable(derivativeName, true, nullptr) != nullptr) {
        throw std::runtime_error("Derivative Variable name '" + derivativeName + "' of Variable '" + getName() +
                                 "' is already the name of another Variable");
    }
    names().nameVariable(derivativeName, *variable.getDerivative());
}

} // namespace VexoLoaders_Impl

/*
 * Keeps the names of model entities in both directions, with one registry per kind, and keeps the
 * text of constraints and transition guards beside them. Commands, constants and variables share
 * one namespace that is checked on every naming. Enumeration element names are checked against
 * that namespace by their last dotted part, so a clash throws instead of returning false. Lookups
 * by short name go through search, which tries component-qualified forms before the bare name.
 * Named constants are owned here in naming order, and the single instance lives until destroy,
 * after which getInstance builds a fresh one with no model set.
 */
#include "model/NameService.h"

#include <stdexcept>

#include "model/Bindings.h"
#include "model/SystemModel.h"
#include "values/StringUtilities.h"
#include "values/Value.h"

namespace VexoSystemModel {

using VexoUtilities::qualify;
using VexoUtilities::unqualify;

// Returned by reference from getName, and by value from the qualified-name helpers, when nothing
// matches.
const std::string NameService::NOT_FOUND_STRING = "NOT FOUND";
const unsigned NameService::NOT_FOUND_INDEX = 4294967295u;

std::unique_ptr<NameService> NameService::m_pNameService;

template <class T>
bool NameService::Registry<T>::record(const std::string& name, const T& entity) {
    // The entity side is checked first, so an entity that already has a name is refused before its
    // new name is looked at; a name that is already taken makes the second emplace, and so the
    // result, fail.
    if (!byEntity.emplace(&entity, name).second) {
        return false;
    }
    return byName.emplace(name, &entity).second;
}

template <class T>
const T* NameService::Registry<T>::find(const std::string& name) const {
    auto found = byName.find(name);
    return found == byName.end() ? nullptr : found->second;
}

template <class T>
const std::string& NameService::Registry<T>::nameOf(const T& entity) const {
    // The returned reference stays valid until the registry is cleared, since map nodes do not
    // move.
    auto found = byEntity.find(&entity);
    return found == byEntity.end() ? NOT_FOUND_STRING : found->second;
}

template <class T>
void NameService::Registry<T>::clear() {
    byName.clear();
    byEntity.clear();
}

NameService& NameService::getInstance() {
    // Created on first use; after destroy, the next call builds an empty instance whose system
    // model pointer is null.
    if (!m_pNameService) {
        m_pNameService.reset(new NameService());
    }
    return *m_pNameService;
}

void NameService::destroy() { m_pNameService.reset(); }

NameService::~NameService() = default;

void NameService::checkCommonName(const std::string& name) const {
    // Rejects a name already held by any command, constant or variable, then one whose last dotted
    // part equals that of any enumeration element; e.g. with element "Color.red" named, naming a
    // variable "A.red" throws.
    if (inCommonNamespace(name, true, nullptr)) {
        throw std::runtime_error(commonNamespaceErrorMessage(name));
    }
    const std::string unqualified = unqualify(name).second;
    if (isEnumerationDomainElementName(unqualified, false)) {
        throw std::runtime_error(enumerationDomainElementNameErrorMessage(name, qualifiedElementName(unqualified)));
    }
}

bool NameService::nameCommand(const std::string& name, const Command& command) {
    if (name.empty()) {
        return false;
    }
    // Runs before recording, so a name taken in the shared namespace throws, and a false result
    // comes only from this command already having a name.
    checkCommonName(name);
    return m_commands.record(name, command);
}

bool NameService::nameConstant(const std::string& name, const VexoValue::Value* value) {
    if (name.empty() || value == nullptr) {
        return false;
    }
    checkCommonName(name);
    // Refusing an already-named value here keeps it from being placed twice in the owning list
    // below.
    if (m_constants.byEntity.count(value) != 0) {
        return false;
    }
    // Ownership is taken before record, which puts the value in the naming-order list that
    // getConstantValues walks.
    m_constantValues.emplace_back(value);
    return m_constants.record(name, *value);
}

bool NameService::nameVariable(const std::string& name, const Variable& variable) {
    if (name.empty()) {
        return false;
    }
    checkCommonName(name);
    return m_variables.record(name, variable);
}

bool NameService::nameEnumerationDomainElement(const std::string& fullName,
                                               const VexoValue::EnumerationDomainElement& element) {
    const auto parts = unqualify(fullName);
    // The name needs a qualifier and a last part, both non-empty; otherwise nothing is checked or
    // recorded.
    if (parts.first.empty() || parts.second.empty()) {
        return false;
    }
    checkEnumerationDomainElementName(fullName);
    return m_elements.record(fullName, element);
}

void NameService::checkEnumerationDomainElementName(const std::string& fullName) const {
    // Looks the last part up as a command, constant or variable under every component prefix and
    // then bare, the mirror of the element check in checkCommonName.
    const std::string entity = qualifiedEntityName(unqualify(fullName).second);
    if (entity != NOT_FOUND_STRING) {
        throw std::runtime_error(enumerationDomainElementNameErrorMessage(entity, fullName));
    }
    // Unlike the other registries, a duplicate full name throws here rather than returning false.
    if (m_elements.find(fullName) != nullptr) {
        throw std::runtime_error("There are multiple enumeration domain elements with the"
                                 " same fully qualified name '" +
                                 fullName + "'");
    }
}

bool NameService::nameDomain(const std::string& name, const VexoValue::Domain& domain) {
    // Domains, components and locations skip the shared-namespace checks; a taken name or an
    // already-named entity returns false.
    return !name.empty() && m_domains.record(name, domain);
}

bool NameService::nameComponent(const std::string& name, const Component& component) {
    return !name.empty() && m_components.record(name, component);
}

bool NameService::nameLocation(const std::string& name, const Location& location) {
    return !name.empty() && m_locations.record(name, location);
}

// A component-local name hides a global one: the name as written is tried last.
template <class T>
const T* NameService::search(const Registry<T>& registry, const std::string& name, bool fullyQualified,
                             const Component* component) const {
    // A fully qualified name is looked up as given, with no prefixes tried.
    if (fullyQualified) {
        return registry.find(name);
    }
    if (component != nullptr) {
        // Walks from the given component out through its containers, so the innermost match wins;
        // for component C inside D, name "x" tries C's name qualified with "x", then D's, then "x"
        // itself.
        for (const Component* c = component; c != nullptr; c = c->getContainer()) {
            if (const T* found = registry.find(qualify(getName(*c), name))) {
                return found;
            }
        }
    } else {
        // With no component, every registered component name is tried as a prefix in the map's
        // alphabetical order, and the first hit wins even if a later component also defines the
        // name.
        for (const auto& entry : m_components.byName) {
            if (const T* found = registry.find(qualify(entry.first, name))) {
                return found;
            }
        }
    }
    return registry.find(name);
}

const Command* NameService::findCommand(const std::string& name, bool fullyQualified,
                                        const Component* component) const {
    return search(m_commands, name, fullyQualified, component);
}

const VexoValue::Value* NameService::findConstant(const std::string& name, bool fullyQualified,
                                                  const Component* component) const {
    return search(m_constants, name, fullyQualified, component);
}

const Variable* NameService::findVariable(const std::string& name, bool fullyQualified,
                                          const Component* component) const {
    return search(m_variables, name, fullyQualified, component);
}

// Callers that search outward build the candidate full names themselves.
const Component* NameService::findComponent(const std::string& name, bool, const Component*) const {
    // The flag and component are ignored here and in the location and domain lookups: only an
    // exact registered name matches.
    return m_components.find(name);
}

const Location* NameService::findLocation(const std::string& name, bool, const Component*) const {
    return m_locations.find(name);
}

const VexoValue::Domain* NameService::findDomain(const std::string& name, bool, const Component*) const {
    return m_domains.find(name);
}

const std::string& NameService::getName(const Command& command) const { return m_commands.nameOf(command); }
const std::string& NameService::getName(const Component& component) const { return m_components.nameOf(component); }
const std::string& NameService::getName(const VexoValue::Value& constant) const { return m_constants.nameOf(constant); }
const std::string& NameService::getName(const VexoValue::Domain& domain) const { return m_domains.nameOf(domain); }
const std::string& NameService::getName(const VexoValue::EnumerationDomainElement& element) const {
    return m_elements.nameOf(element);
}
const std::string& NameService::getName(const Location& location) const { return m_locations.nameOf(location); }
const std::string& NameService::getName(const Variable& variable) const { return m_variables.nameOf(variable); }

const VexoValue::EnumerationDomainElement*
NameService::lookupEnumerationDomainElement(const std::string& fullName) const {
    return m_elements.find(fullName);
}

bool NameService::isEnumerationDomainElementName(const std::string& name, bool qualified) const {
    // With qualified set, the name must be a full element name; otherwise any element whose last
    // part equals the name counts.
    if (qualified) {
        return m_elements.find(name) != nullptr;
    }
    return qualifiedElementName(name) != NOT_FOUND_STRING;
}

std::string NameService::qualifiedElementName(const std::string& unqualifiedName) const {
    // Linear scan in alphabetical order of full names; with "A.red" and "B.red" both named, "red"
    // yields "A.red".
    for (const auto& entry : m_elements.byName) {
        if (unqualify(entry.first).second == unqualifiedName) {
            return entry.first;
        }
    }
    return NOT_FOUND_STRING;
}

std::string NameService::qualifiedEntityName(const std::string& name) const {
    // Tries commands, then constants, then variables, each through the prefix search with no
    // component, and returns the full registered name of the first found.
    if (const Command* command = findCommand(name, false, nullptr)) {
        return getName(*command);
    }
    if (const VexoValue::Value* constant = findConstant(name, false, nullptr)) {
        return getName(*constant);
    }
    if (const Variable* variable = findVariable(name, false, nullptr)) {
        return getName(*variable);
    }
    return NOT_FOUND_STRING;
}

bool NameService::inCommonNamespace(const std::string& name, bool fullyQualified, const Component* component) const {
    return findCommand(name, fullyQualified, component) != nullptr ||
           findConstant(name, fullyQualified, component) != nullptr ||
           findVariable(name, fullyQualified, component) != nullptr;
}

const VexoValue::Value* NameService::getVariableValue(const Variable& variable) const {
    // Null when no system model is set, as after destroy followed by a fresh getInstance.
    return m_model == nullptr ? nullptr : m_model->getBindings().get(variable);
}

// In the order they were named: the registry orders them by address, which differs from run to run.
std::vector<const VexoValue::Value*> NameService::getConstantValues() const {
    std::vector<const VexoValue::Value*> values;
    // Only values that the constants registry holds are listed.
    for (const auto& value : m_constantValues) {
        if (m_constants.byEntity.count(value.get()) != 0) {
            values.push_back(value.get());
        }
    }
    return values;
}

bool NameService::empty() const {
    // m_constantValues is not consulted; the registries and constraint lists decide.
    return m_commands.empty() && m_components.empty() && m_constants.empty() && m_domains.empty() &&
           m_elements.empty() && m_locations.empty() && m_variables.empty() && m_globalConstraints.empty() &&
           m_locationConstraints.empty() && m_transitionGuards.empty();
}

bool NameService::constrainGlobally(const std::string& text, bool assignment) {
    if (text.empty()) {
        return false;
    }
    const ConstraintName entry(text, assignment);
    // Duplicates are found by a linear scan over text and flag together, so the same text with the
    // other flag is a separate entry.
    for (const ConstraintName& listed : m_globalConstraints) {
        if (listed == entry) {
            return false;
        }
    }
    m_globalConstraints.push_back(entry);
    return true;
}

bool NameService::constrainLocation(const std::string& text, const Location& location, bool assignment) {
    if (text.empty()) {
        return false;
    }
    // The multimap keeps several constraints per location, identical ones included, so any
    // non-empty text returns true.
    m_locationConstraints.emplace(&location, ConstraintName(text, assignment));
    return true;
}

bool NameService::constrainTransition(const std::string& text, const Transition& transition) {
    // One guard per transition: a second call for the same transition keeps the first text and
    // returns false; empty text is accepted.
    return m_transitionGuards.emplace(&transition, text).second;
}

NameService::ConstraintName NameService::findTransitionGuard(const Transition& transition) const {
    auto found = m_transitionGuards.find(&transition);
    // Here the flag means a guard was found, not an assignment: a transition without a guard gives
    // ("", false).
    return found == m_transitionGuards.end() ? ConstraintName("", false) : ConstraintName(found->second, true);
}

std::string NameService::commonNamespaceErrorMessage(const std::string& name) const {
    return "There are multiple model entities"
           " (Command, Constant, EnumerationDomainElement, or Variable)"
           " with name '" +
           name + "'";
}

std::string NameService::enumerationDomainElementNameErrorMessage(const std::string& entityName,
                                                                  const std::string& elementName) const {
    return "Unqualified name (" + unqualify(entityName).second + ") of entity '" + entityName +
           "' clashes with unqualified name (" + unqualify(elementName).second + ") of enumeration domain element '" +
           elementName + "'";
}

void NameService::reset() {
    m_commands.clear();
    m_components.clear();
    m_constants.clear();
    m_domains.clear();
    m_elements.clear();
    m_locations.clear();
    m_variables.clear();
    m_globalConstraints.clear();
    m_locationConstraints.clear();
    m_transitionGuards.clear();
    // The owned constants are freed last, when their list is cleared; the system model pointer is
    // kept.
    m_constantValues.clear();
}

bool NameService::invariant() const {
    // Each registry only checks that its two maps are empty together.
    return m_commands.consistent() && m_components.consistent() && m_constants.consistent() && m_domains.consistent() &&
           m_elements.consistent() && m_locations.consistent() && m_variables.consistent();
}

} // namespace VexoSystemModel

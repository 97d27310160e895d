/*
 * Declares the single process-wide name service, which gives each kind of model entity a registry
 * of two maps, name to entity and entity to name, holding only pointers. Naming calls return false
 * on empty or repeated input and throw on clashes in the shared namespace of commands, constants
 * and variables. Find calls return null and getName returns NOT_FOUND_STRING when nothing matches.
 * Constraint and guard texts are stored by value, keyed by location or transition address. Named
 * entities must outlive their entries, since the maps hold raw pointers to them.
 */
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace VexoValue {
class Value;
class Domain;
class EnumerationDomainElement;
} // namespace VexoValue

namespace VexoSystemModel {

class Command;
class Component;
class Location;
class SystemModel;
class Transition;
class Variable;

// Process-wide registry of dot-qualified names; model entities carry no names themselves.
class NameService {
public:
    // A shared sentinel, so getName can return it by reference on a miss.
    static const std::string NOT_FOUND_STRING;
    static const unsigned NOT_FOUND_INDEX;

    using ConstraintName = std::pair<std::string, bool>;

    // Builds the instance on the first call.
    static NameService& getInstance();
    // Frees the instance and every constant it owns; later calls to getInstance start from an
    // empty one.
    static void destroy();

    ~NameService();
    NameService(const NameService&) = delete;
    NameService& operator=(const NameService&) = delete;

    // Not owned; used only to reach the bindings for variable values.
    void setSystemModel(const SystemModel* model) { m_model = model; }
    const SystemModel* getSystemModel() const { return m_model; }

    bool nameCommand(const std::string& name, const Command& command);
    // From a true result on, the name service owns the value.
    bool nameConstant(const std::string& name, const VexoValue::Value* value);
    bool nameVariable(const std::string& name, const Variable& variable);
    bool nameEnumerationDomainElement(const std::string& fullName, const VexoValue::EnumerationDomainElement& element);
    // Throws what nameEnumerationDomainElement would throw for the name, and records nothing.
    void checkEnumerationDomainElementName(const std::string& fullName) const;
    bool nameDomain(const std::string& name, const VexoValue::Domain& domain);
    bool nameComponent(const std::string& name, const Component& component);
    bool nameLocation(const std::string& name, const Location& location);

    // With fullyQualified false, tries the name under component prefixes before the bare name.
    const Command* findCommand(const std::string& name, bool fullyQualified, const Component* component) const;
    const VexoValue::Value* findConstant(const std::string& name, bool fullyQualified,
                                         const Component* component) const;
    const Variable* findVariable(const std::string& name, bool fullyQualified, const Component* component) const;
    // Component, location and domain lookups ignore the flag and component and need the exact
    // registered name.
    const Component* findComponent(const std::string& name, bool fullyQualified, const Component* component) const;
    const Location* findLocation(const std::string& name, bool fullyQualified, const Component* component) const;
    const VexoValue::Domain* findDomain(const std::string& name, bool fullyQualified, const Component* component) const;

    // Each overload returns the stored name or NOT_FOUND_STRING; the reference lives until that
    // registry is cleared.
    const std::string& getName(const Command& command) const;
    const std::string& getName(const Component& component) const;
    const std::string& getName(const VexoValue::Value& constant) const;
    const std::string& getName(const VexoValue::Domain& domain) const;
    const std::string& getName(const VexoValue::EnumerationDomainElement& element) const;
    const std::string& getName(const Location& location) const;
    const std::string& getName(const Variable& variable) const;

    const VexoValue::EnumerationDomainElement* lookupEnumerationDomainElement(const std::string& fullName) const;
    bool isEnumerationDomainElementName(const std::string& name, bool qualified) const;
    std::string qualifiedElementName(const std::string& unqualifiedName) const;
    // Maps a short name to the full name of a command, constant or variable, or to
    // NOT_FOUND_STRING.
    std::string qualifiedEntityName(const std::string& name) const;
    bool inCommonNamespace(const std::string& name, bool fullyQualified, const Component* component) const;
    const VexoValue::Value* getVariableValue(const Variable& variable) const;
    // Ordered by naming, not by address.
    std::vector<const VexoValue::Value*> getConstantValues() const;
    bool empty() const;

    bool constrainGlobally(const std::string& text, bool assignment);
    // Several constraints per location are kept, duplicates included.
    bool constrainLocation(const std::string& text, const Location& location, bool assignment);
    bool constrainTransition(const std::string& text, const Transition& transition);
    ConstraintName findTransitionGuard(const Transition& transition) const;
    const std::vector<ConstraintName>& getGlobalConstraintNames() const { return m_globalConstraints; }
    const std::multimap<const Location*, ConstraintName>& getLocationConstraintNames() const {
        return m_locationConstraints;
    }

    std::string commonNamespaceErrorMessage(const std::string& name) const;
    std::string enumerationDomainElementNameErrorMessage(const std::string& entityName,
                                                         const std::string& elementName) const;

    void reset();
    bool invariant() const;

private:
    // The two maps of one kind of named thing.
    template <class T>
    struct Registry {
        // Ordered by name, which fixes the order in which unqualified searches try component
        // prefixes.
        std::map<std::string, const T*> byName;
        // Keyed by address, so iterating it gives an order that differs from run to run.
        std::map<const T*, std::string> byEntity;

        bool record(const std::string& name, const T& entity);
        const T* find(const std::string& name) const;
        const std::string& nameOf(const T& entity) const;
        bool consistent() const { return byName.empty() == byEntity.empty(); }
        bool empty() const { return byName.empty() && byEntity.empty(); }
        void clear();
    };

    NameService() = default;

    template <class T>
    const T* search(const Registry<T>& registry, const std::string& name, bool fullyQualified,
                    const Component* component) const;
    void checkCommonName(const std::string& name) const;

    // Owner of the single instance; empty before the first getInstance and after destroy.
    static std::unique_ptr<NameService> m_pNameService;

    Registry<Command> m_commands;
    Registry<Component> m_components;
    Registry<VexoValue::Value> m_constants;
    Registry<VexoValue::Domain> m_domains;
    Registry<VexoValue::EnumerationDomainElement> m_elements;
    Registry<Location> m_locations;
    Registry<Variable> m_variables;
    std::vector<ConstraintName> m_globalConstraints;
    // Keyed by address; entries for one location keep their insertion order.
    std::multimap<const Location*, ConstraintName> m_locationConstraints;
    // At most one guard text per transition.
    std::map<const Transition*, std::string> m_transitionGuards;
    // Owns the named constants, in naming order; m_constants only points into these.
    std::vector<std::unique_ptr<const VexoValue::Value>> m_constantValues;
    const SystemModel* m_model = nullptr;
};

} // namespace VexoSystemModel

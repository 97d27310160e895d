/*
 * Declares the per-name record of the symbol table. It has one constructor per entity kind,
 * generic getters for the stored fields, and typed getters that return the entity only when it is
 * of the matching kind.
 */
#pragma once

#include "loading/EntityType.h"
#include "values/DomainType.h"

namespace VexoValue {
// Only pointers and references to these types are kept, so declarations are enough here.
class EnumerationDomain;
class EnumerationDomainElement;
class Value;
} // namespace VexoValue

namespace VexoSystemModel {
class Command;
class Variable;
} // namespace VexoSystemModel

namespace VexoLoaders {

// What the symbol table knows about one name. Nothing here is owned.
class SymbolInfo {
public:
    explicit SymbolInfo(const VexoSystemModel::Command& command);
    SymbolInfo(const VexoValue::Value& constantValue, VexoValue::DomainType domainType);
    SymbolInfo(const VexoValue::EnumerationDomainElement& element, const VexoValue::EnumerationDomain& domain);
    SymbolInfo(const VexoSystemModel::Variable& variable, VexoValue::DomainType domainType,
               const VexoValue::EnumerationDomain* domain);

    EntityType getEntityType() const { return m_entityType; }
    VexoValue::DomainType getDomainType() const { return m_domainType; }
    // This address is also what the table uses to find a name from its entity.
    const void* getEntity() const { return m_entity; }
    // Null for commands and constants, and for variables that are not enumeration-typed.
    const VexoValue::EnumerationDomain* getEnumerationDomain() const { return m_domain; }

    const VexoSystemModel::Command* getCommand() const;
    const VexoValue::Value* getConstantValue() const;
    const VexoValue::EnumerationDomainElement* getEnum() const;
    const VexoSystemModel::Variable* getVariable() const;

    // Compares the kind and whether a domain is present, not which one.
    bool equals(const SymbolInfo& other) const;
    bool invariant() const;

private:
    // The only path that sets the fields, so each kind's domain rules are fixed in one of the
    // public constructors.
    SymbolInfo(EntityType entityType, VexoValue::DomainType domainType, const void* entity,
               const VexoValue::EnumerationDomain* domain);

    EntityType m_entityType;
    VexoValue::DomainType m_domainType;
    // The referenced object must outlive this record.
    const void* m_entity;
    const VexoValue::EnumerationDomain* m_domain;
};

} // namespace VexoLoaders

/*
 * Records what one symbol-table name stands for: the entity's kind, its domain type, an untyped
 * pointer to the entity and, where one applies, its enumeration domain. Each public constructor
 * fixes the kind and forwards to the single private constructor, so the stored kind matches the
 * real type of the pointer. The typed getters rely on that match: they cast the pointer back only
 * when the kind agrees and give null otherwise.
 */
#include "loading/SymbolInfo.h"

namespace VexoLoaders {

using VexoValue::DomainType;

SymbolInfo::SymbolInfo(EntityType entityType, DomainType domainType, const void* entity,
                       const VexoValue::EnumerationDomain* domain)
    : m_entityType(entityType), m_domainType(domainType), m_entity(entity), m_domain(domain) {}

// A command is recorded with the BOOLEAN domain type and no domain.
SymbolInfo::SymbolInfo(const VexoSystemModel::Command& command)
    : SymbolInfo(COMMAND, VexoValue::BOOLEAN, &command, nullptr) {}

// The caller supplies the constant's domain type; a constant never carries a domain.
SymbolInfo::SymbolInfo(const VexoValue::Value& constantValue, DomainType domainType)
    : SymbolInfo(CONSTANT, domainType, &constantValue, nullptr) {}

// An element is recorded as ENUMERATION and keeps the domain it belongs to.
SymbolInfo::SymbolInfo(const VexoValue::EnumerationDomainElement& element, const VexoValue::EnumerationDomain& domain)
    : SymbolInfo(ENUM, VexoValue::ENUMERATION, &element, &domain) {}

// domain is null unless the variable is enumeration-typed, which invariant() checks.
SymbolInfo::SymbolInfo(const VexoSystemModel::Variable& variable, DomainType domainType,
                       const VexoValue::EnumerationDomain* domain)
    : SymbolInfo(VARIABLE, domainType, &variable, domain) {}

const VexoSystemModel::Command* SymbolInfo::getCommand() const {
    return m_entityType == COMMAND ? static_cast<const VexoSystemModel::Command*>(m_entity) : nullptr;
}

const VexoValue::Value* SymbolInfo::getConstantValue() const {
    return m_entityType == CONSTANT ? static_cast<const VexoValue::Value*>(m_entity) : nullptr;
}

const VexoValue::EnumerationDomainElement* SymbolInfo::getEnum() const {
    return m_entityType == ENUM ? static_cast<const VexoValue::EnumerationDomainElement*>(m_entity) : nullptr;
}

const VexoSystemModel::Variable* SymbolInfo::getVariable() const {
    return m_entityType == VARIABLE ? static_cast<const VexoSystemModel::Variable*>(m_entity) : nullptr;
}

// Entity identity and domain type are ignored. For example, a REAL variable and a BOOLEAN
// variable, both without a domain, compare equal.
bool SymbolInfo::equals(const SymbolInfo& other) const {
    return m_entityType == other.m_entityType && (m_domain == nullptr) == (other.m_domain == nullptr);
}

// First rejects out-of-range kinds or types and a null entity, then applies the per-kind rule
// about the domain type and whether a domain is present.
bool SymbolInfo::invariant() const {
    const bool inRange = m_entityType >= COMMAND && m_entityType <= VARIABLE && m_domainType >= VexoValue::BOOLEAN &&
                         m_domainType <= VexoValue::INTERVAL;
    if (!inRange || m_entity == nullptr) {
        return false;
    }
    switch (m_entityType) {
    case COMMAND:
        return m_domainType == VexoValue::BOOLEAN && m_domain == nullptr;
    case CONSTANT:
        return m_domain == nullptr;
    case ENUM:
        return m_domainType == VexoValue::ENUMERATION && m_domain != nullptr;
    case VARIABLE:
        // A variable must have a domain exactly when its type is ENUMERATION, so an ENUMERATION
        // variable with a null domain fails.
        return (m_domain != nullptr) == (m_domainType == VexoValue::ENUMERATION);
    }
    return false;
}

} // namespace VexoLoaders

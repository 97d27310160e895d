#pragma once

#include <map>
#include <memory>
#include <ostream>
#include <string>

#include "loading/SymbolInfo.h"
#include "loading/SymbolTablePlaceholders.h"
#include "values/DomainType.h"
#include "values/EnumerationDomainElement.h"

namespace VexoLoaders {

// The names constraint expressions may use, the nesting of component scopes and
// the names of enumeration domains, for one model load.
class SymbolTable {
public:
    using ElementSet = VexoValue::ElementSet;

    // Domain type reported for an entity the table does not know: one past the
    // last kind, which the enumeration's fixed underlying type can hold.
    static constexpr VexoValue::DomainType UNKNOWN_DOMAIN_TYPE = static_cast<VexoValue::DomainType>(4);

    SymbolTable() = default;
    SymbolTable(const SymbolTable&) = delete;
    SymbolTable& operator=(const SymbolTable&) = delete;

    // A name has one entry whatever its kind: entering it again replaces the entry.
    void addName(const std::string& name, const VexoSystemModel::Command& command);
    void addName(const std::string& name, const VexoValue::Value& constantValue, VexoValue::DomainType domainType);
    void addName(const std::string& name, const VexoValue::EnumerationDomainElement& element,
                 const VexoValue::EnumerationDomain& domain);
    void addName(const std::string& name, const VexoSystemModel::Variable& variable, VexoValue::DomainType domainType,
                 const VexoValue::EnumerationDomain* domain);
    void addScope(const std::string& inner, const std::string& outer);
    void addDomain(const VexoValue::EnumerationDomain& domain, const std::string& name);

    const SymbolInfo* getSymbolInfo(const std::string& name, EntityType entityType) const;
    // "" for the outermost scope and for a scope never added.
    std::string getParentName(const std::string& scope) const;
    void getEnums(ElementSet& result, const std::string& bareName) const;
    void getEnums(ElementSet& result, const VexoValue::EnumerationDomain& domain) const;
    const VexoValue::EnumerationDomain* getDomain(const VexoSystemModel::Variable& variable) const;
    // UNKNOWN_DOMAIN_TYPE for an entity not entered as that kind.
    VexoValue::DomainType getDomainType(const VexoSystemModel::Variable& variable) const;
    VexoValue::DomainType getDomainType(const VexoValue::Value& constantValue) const;
    const VexoValue::EnumerationDomain* getDomain(const VexoValue::EnumerationDomainElement& element) const;
    std::string getName(const VexoValue::EnumerationDomain& domain) const;
    std::string getName(const VexoValue::EnumerationDomainElement& element) const;

    // Identifier resolution from a scope ("" at top level). Commands and constants
    // try the name as written first, variables last.
    const VexoSystemModel::Command* findCommand(const std::string& name, const std::string& scope) const;
    const VexoValue::Value* findConstant(const std::string& name, const std::string& scope) const;
    const VexoSystemModel::Variable* findVariable(const std::string& name, const std::string& scope) const;

    bool equals(const SymbolTable& other) const;
    bool invariant() const;

    // Reads a document written by operator<<. Its entities are placeholders owned by
    // the new table: it serves comparison and inspection, not evaluation.
    static std::unique_ptr<SymbolTable> deserialize(const std::string& fileName);
    void adoptPlaceholders(std::unique_ptr<SymbolTablePlaceholders> placeholders) {
        m_placeholders = std::move(placeholders);
    }

    friend std::ostream& operator<<(std::ostream& out, const SymbolTable& table);

private:
    void enter(const std::string& name, std::unique_ptr<SymbolInfo> info);
    const SymbolInfo* findScoped(const std::string& name, const std::string& scope, EntityType type,
                                 bool exactFirst) const;
    const SymbolInfo* findByEntity(const void* entity) const;
    std::string typeText(const SymbolInfo& info) const;

    // Outlives the entries that point into it.
    std::unique_ptr<SymbolTablePlaceholders> m_placeholders;
    std::map<std::string, std::unique_ptr<SymbolInfo>> m_identifiers;
    std::map<std::string, std::string> m_scopes;
    std::map<const VexoValue::EnumerationDomain*, std::string> m_domainNames;
    // Indexes that keep lookups logarithmic in large models.
    std::multimap<std::string, const VexoValue::EnumerationDomainElement*> m_elementsByBareName;
    std::map<const void*, std::string> m_namesByEntity;
};

std::ostream& operator<<(std::ostream& out, const SymbolTable& table);

} // namespace VexoLoaders

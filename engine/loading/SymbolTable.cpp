/*
 * Keeps every name in one map from name to an owned SymbolInfo, alongside two indexes that enter()
 * keeps in step with it: entity address to name, and bare name to enumeration elements. Scoped
 * lookups walk from the given scope outward through the inner-to-outer scope map, qualifying the
 * name at each level. Lookups by entity go from the address back to the name and then to its
 * entry. operator<< writes scopes, domains and non-element symbols as XML, and deserialize reads
 * such a document back through a SAX parser driven by a SymbolTableHandlerBase.
 */
#include "loading/SymbolTable.h"

#include <vector>

#include "loading/SAXParser.h"
#include "loading/SymbolTableHandlerBase.h"
#include "values/EnumerationDomain.h"
#include "values/StringUtilities.h"

namespace VexoLoaders {

using VexoValue::DomainType;
using VexoValue::EnumerationDomain;
using VexoValue::EnumerationDomainElement;

namespace {

// Returns the unqualified part of a name, as VexoUtilities::unqualify splits it; this is the key
// of the element index.
std::string bareName(const std::string& name) { return VexoUtilities::unqualify(name).second; }

} // namespace

// Before a name is replaced, its old entity is removed from both indexes, so neither index keeps
// pointing at an entity that no longer has this name.
void SymbolTable::enter(const std::string& name, std::unique_ptr<SymbolInfo> info) {
    auto found = m_identifiers.find(name);
    if (found != m_identifiers.end()) {
        const SymbolInfo& old = *found->second;
        m_namesByEntity.erase(old.getEntity());
        if (old.getEntityType() == ENUM) {
            auto range = m_elementsByBareName.equal_range(bareName(name));
            // Several elements can share a bare name, so only the one that belonged to the old
            // entry is erased.
            for (auto it = range.first; it != range.second; ++it) {
                if (it->second == old.getEnum()) {
                    m_elementsByBareName.erase(it);
                    break;
                }
            }
        }
    }
    if (info->getEntityType() == ENUM) {
        m_elementsByBareName.emplace(bareName(name), info->getEnum());
    }
    // If the same entity is entered under a second name, this index keeps only the later name.
    m_namesByEntity[info->getEntity()] = name;
    // This step comes last because info is read above and is empty once moved.
    m_identifiers[name] = std::move(info);
}

void SymbolTable::addName(const std::string& name, const VexoSystemModel::Command& command) {
    enter(name, std::make_unique<SymbolInfo>(command));
}

void SymbolTable::addName(const std::string& name, const VexoValue::Value& constantValue, DomainType domainType) {
    enter(name, std::make_unique<SymbolInfo>(constantValue, domainType));
}

void SymbolTable::addName(const std::string& name, const EnumerationDomainElement& element,
                          const EnumerationDomain& domain) {
    enter(name, std::make_unique<SymbolInfo>(element, domain));
}

void SymbolTable::addName(const std::string& name, const VexoSystemModel::Variable& variable, DomainType domainType,
                          const EnumerationDomain* domain) {
    enter(name, std::make_unique<SymbolInfo>(variable, domainType, domain));
}

// A later call for the same inner scope replaces its outer scope.
void SymbolTable::addScope(const std::string& inner, const std::string& outer) { m_scopes[inner] = outer; }

void SymbolTable::addDomain(const EnumerationDomain& domain, const std::string& name) { m_domainNames[&domain] = name; }

// A name entered as one kind is not found as another; for example, a variable name looked up as a
// CONSTANT gives null.
const SymbolInfo* SymbolTable::getSymbolInfo(const std::string& name, EntityType entityType) const {
    auto found = m_identifiers.find(name);
    if (found == m_identifiers.end() || found->second->getEntityType() != entityType) {
        return nullptr;
    }
    return found->second.get();
}

std::string SymbolTable::getParentName(const std::string& scope) const {
    auto found = m_scopes.find(scope);
    return found == m_scopes.end() ? std::string() : found->second;
}

// Adds to result without clearing it, and collects the elements of every domain that uses this
// bare name.
void SymbolTable::getEnums(ElementSet& result, const std::string& bare) const {
    auto range = m_elementsByBareName.equal_range(bare);
    for (auto it = range.first; it != range.second; ++it) {
        result.insert(it->second);
    }
}

// Takes every element of the domain, whether or not each was entered as a name.
void SymbolTable::getEnums(ElementSet& result, const EnumerationDomain& domain) const {
    result.insert(domain.getElements().begin(), domain.getElements().end());
}

const SymbolInfo* SymbolTable::findByEntity(const void* entity) const {
    auto name = m_namesByEntity.find(entity);
    if (name == m_namesByEntity.end()) {
        return nullptr;
    }
    // enter() only maps entities to names that it also puts in m_identifiers, so at() finds the
    // entry.
    return m_identifiers.at(name->second).get();
}

const EnumerationDomain* SymbolTable::getDomain(const VexoSystemModel::Variable& variable) const {
    const SymbolInfo* info = findByEntity(&variable);
    // The entity must also have been entered as a variable; an address known under another kind
    // gives null.
    return info != nullptr && info->getVariable() != nullptr ? info->getEnumerationDomain() : nullptr;
}

DomainType SymbolTable::getDomainType(const VexoSystemModel::Variable& variable) const {
    const SymbolInfo* info = findByEntity(&variable);
    return info != nullptr && info->getVariable() != nullptr ? info->getDomainType() : UNKNOWN_DOMAIN_TYPE;
}

DomainType SymbolTable::getDomainType(const VexoValue::Value& constantValue) const {
    const SymbolInfo* info = findByEntity(&constantValue);
    return info != nullptr && info->getConstantValue() != nullptr ? info->getDomainType() : UNKNOWN_DOMAIN_TYPE;
}

const EnumerationDomain* SymbolTable::getDomain(const EnumerationDomainElement& element) const {
    const SymbolInfo* info = findByEntity(&element);
    return info != nullptr && info->getEnum() != nullptr ? info->getEnumerationDomain() : nullptr;
}

std::string SymbolTable::getName(const EnumerationDomain& domain) const {
    auto found = m_domainNames.find(&domain);
    // "UNKNOWN" is returned for a domain never passed to addDomain.
    return found == m_domainNames.end() ? "UNKNOWN" : found->second;
}

std::string SymbolTable::getName(const EnumerationDomainElement& element) const {
    auto found = m_namesByEntity.find(&element);
    return found == m_namesByEntity.end() ? "UNKNOWN" : found->second;
}

// With scope "A.B" whose parent is "A", and "A" whose parent is "", looking up x tries
// qualify("A.B", x) and then qualify("A", x). When exactFirst is set, x itself is tried before
// those; otherwise it is tried after them.
const SymbolInfo* SymbolTable::findScoped(const std::string& name, const std::string& scope, EntityType type,
                                          bool exactFirst) const {
    if (exactFirst) {
        if (const SymbolInfo* info = getSymbolInfo(name, type)) {
            return info;
        }
    }
    // The walk stops at the empty scope, which getParentName also returns for a scope never added.
    for (std::string s = scope; !s.empty(); s = getParentName(s)) {
        if (const SymbolInfo* info = getSymbolInfo(VexoUtilities::qualify(s, name), type)) {
            return info;
        }
    }
    // With exactFirst, the name as written has already been tried, so nothing is left to try.
    return exactFirst ? nullptr : getSymbolInfo(name, type);
}

const VexoSystemModel::Command* SymbolTable::findCommand(const std::string& name, const std::string& scope) const {
    const SymbolInfo* info = findScoped(name, scope, COMMAND, true);
    return info != nullptr ? info->getCommand() : nullptr;
}

const VexoValue::Value* SymbolTable::findConstant(const std::string& name, const std::string& scope) const {
    const SymbolInfo* info = findScoped(name, scope, CONSTANT, true);
    return info != nullptr ? info->getConstantValue() : nullptr;
}

const VexoSystemModel::Variable* SymbolTable::findVariable(const std::string& name, const std::string& scope) const {
    const SymbolInfo* info = findScoped(name, scope, VARIABLE, false);
    return info != nullptr ? info->getVariable() : nullptr;
}

// Scopes are compared in full, but domains and identifiers only by their counts, so tables with
// different names of the same number compare equal.
bool SymbolTable::equals(const SymbolTable& other) const {
    return m_scopes == other.m_scopes && m_domainNames.size() == other.m_domainNames.size() &&
           m_identifiers.size() == other.m_identifiers.size();
}

// Checks each entry on its own; the two indexes are not checked against the main map.
bool SymbolTable::invariant() const {
    for (const auto& entry : m_identifiers) {
        if (!entry.second || !entry.second->invariant()) {
            return false;
        }
    }
    return true;
}

// Enumeration types are written by their domain's registered name, and by "UNKNOWN" when there is
// no domain or it was never registered.
std::string SymbolTable::typeText(const SymbolInfo& info) const {
    if (info.getDomainType() != VexoValue::ENUMERATION) {
        return VexoValue::domainTypeName(info.getDomainType());
    }
    return info.getEnumerationDomain() != nullptr ? getName(*info.getEnumerationDomain()) : "UNKNOWN";
}

std::ostream& operator<<(std::ostream& out, const SymbolTable& table) {
    out << "<?xml version=\"1.0\"?>\n"
        << "<!DOCTYPE SymbolTable SYSTEM SymbolTable.dtd>\n"
        << "<SymbolTable>\n"
        << "  <Scopes>\n";
    for (const auto& scope : table.m_scopes) {
        out << "    <Scope inner=\"" << scope.first << "\" outer=\"" << scope.second << "\"/>\n";
    }
    out << "  </Scopes>\n"
        << "  <Domains>\n";
    // This map is keyed by domain address, so domains come out in address order rather than in the
    // order they were declared.
    for (const auto& domain : table.m_domainNames) {
        out << "    <Domain name=\"" << domain.second << "\">\n";
        for (const auto* element : domain.first->getElements()) {
            // Element names are written bare; the reader rebuilds each one as the domain name, a
            // dot, and the element name.
            out << "      <Element name=\"" << bareName(table.getName(*element)) << "\"/>\n";
        }
        out << "    </Domain>\n";
    }
    out << "  </Domains>\n"
        << "  <Identifiers>\n";
    for (const auto& entry : table.m_identifiers) {
        const SymbolInfo& info = *entry.second;
        // Elements are skipped here because they were already written under their domains.
        if (info.getEntityType() == ENUM) {
            continue;
        }
        out << "    <Symbol name=\"" << entry.first << "\"\n"
            << "            entity=\"" << entityTypeText(info.getEntityType()) << "\" domainType=\""
            << table.typeText(info) << "\"/>\n";
    }
    out << "  </Identifiers>\n"
        << "</SymbolTable>\n";
    return out;
}

std::unique_ptr<SymbolTable> SymbolTable::deserialize(const std::string& fileName) {
    // The same handler receives both document events and errors, and after the parse it hands over
    // whatever it has read.
    VexoReaders_Impl::SAXParser parser(nullptr, nullptr, nullptr);
    VexoReaders_Impl::SymbolTableHandlerBase handler;
    parser.setDocumentHandler(&handler);
    parser.setErrorHandler(&handler);
    parser.parse(fileName);
    return handler.takeTable();
}

} // namespace VexoLoaders

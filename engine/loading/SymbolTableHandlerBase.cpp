/*
 * Handles the parse events of a document written by SymbolTable's operator<< and fills a new table
 * as elements arrive. Scope entries go straight into the table. Element names are collected until
 * their Domain closes, and each Symbol gets a placeholder entity of its kind. The placeholder
 * store makes and owns every entity and domain, and takeTable hands that store over together with
 * the table.
 */
#include "loading/SymbolTableHandlerBase.h"

#include "loading/AttributeList.h"
#include "values/EnumerationDomain.h"

namespace VexoReaders_Impl {

namespace {

// Any text other than the three plain names is taken as an enumeration domain's name. For example,
// "Colors" gives ENUMERATION with found set to false.
VexoValue::DomainType plainDomainType(const std::string& text, bool& found) {
    found = true;
    if (text == "Boolean") {
        return VexoValue::BOOLEAN;
    }
    if (text == "Interval") {
        return VexoValue::INTERVAL;
    }
    if (text == "Real") {
        return VexoValue::REAL;
    }
    found = false;
    return VexoValue::ENUMERATION;
}

} // namespace

SymbolTableHandlerBase::SymbolTableHandlerBase()
    : m_table(std::make_unique<VexoLoaders::SymbolTable>()),
      m_placeholders(std::make_unique<VexoLoaders::SymbolTablePlaceholders>()) {}

void SymbolTableHandlerBase::startElement(const std::string& name, AttributeList& attributes) {
    if (name == "Scope") {
        m_table->addScope(attributes.getValue("inner"), attributes.getValue("outer"));
    } else if (name == "Domain") {
        m_inDomain = true;
        m_domainName = attributes.getValue("name");
        m_elementNames.clear();
    } else if (name == "Element") {
        // An element outside any Domain element belongs to nothing and is dropped.
        if (m_inDomain) {
            m_elementNames.push_back(attributes.getValue("name"));
        }
    } else if (name == "Symbol") {
        startSymbol(attributes);
    }
}

void SymbolTableHandlerBase::endElement(const std::string& name) {
    if (name == "Domain" && m_inDomain) {
        endDomain();
    }
}

// A domain owns its elements from construction on, so it is built once all are read.
void SymbolTableHandlerBase::endDomain() {
    m_inDomain = false;
    std::vector<const VexoValue::EnumerationDomainElement*> elements;
    VexoValue::ElementSet set;
    for (std::size_t i = 0; i < m_elementNames.size(); ++i) {
        // Raw pointers are used because the domain built below takes ownership of these elements.
        elements.push_back(new VexoValue::EnumerationDomainElement());
        set.insert(elements.back());
    }
    const auto& domain = m_placeholders->makeDomain(set);
    m_domains[m_domainName] = &domain;
    m_table->addDomain(domain, m_domainName);
    for (std::size_t i = 0; i < elements.size(); ++i) {
        // Both vectors are indexed together, so element i gets the i-th name read. The full name
        // is the domain name, a dot, and the element name, which is how operator<< splits it.
        m_table->addName(m_domainName + "." + m_elementNames[i], *elements[i], domain);
    }
}

// A domain type naming no domain read so far gets a placeholder that the table does not list.
const VexoValue::EnumerationDomain& SymbolTableHandlerBase::domainNamed(const std::string& name) {
    auto found = m_domains.find(name);
    if (found == m_domains.end()) {
        // The empty domain is remembered here, so later symbols that name the same type share it.
        found = m_domains.emplace(name, &m_placeholders->makeDomain({})).first;
    }
    return *found->second;
}

void SymbolTableHandlerBase::startSymbol(const AttributeList& attributes) {
    const std::string name = attributes.getValue("name");
    const std::string entity = attributes.getValue("entity");
    bool plain = false;
    const VexoValue::DomainType type = plainDomainType(attributes.getValue("domainType"), plain);
    // A domain is looked up or created for any non-plain type, even for commands and constants,
    // which then ignore it.
    const VexoValue::EnumerationDomain* domain = plain ? nullptr : &domainNamed(attributes.getValue("domainType"));
    // An entity text other than these three adds nothing to the table.
    if (entity == "command") {
        m_table->addName(name, m_placeholders->makeCommand());
    } else if (entity == "constant") {
        m_table->addName(name, m_placeholders->makeConstant(), type);
    } else if (entity == "variable") {
        m_table->addName(name, m_placeholders->makeVariable(type, domain), type, domain);
    }
}

std::unique_ptr<VexoLoaders::SymbolTable> SymbolTableHandlerBase::takeTable() {
    // The placeholders go to the table before the table is moved out, so the returned table owns
    // everything its entries point at.
    m_table->adoptPlaceholders(std::move(m_placeholders));
    m_placeholders = std::make_unique<VexoLoaders::SymbolTablePlaceholders>();
    auto table = std::move(m_table);
    // Fresh objects are put in place so the handler still satisfies invariant() and can read
    // another document.
    m_table = std::make_unique<VexoLoaders::SymbolTable>();
    return table;
}

} // namespace VexoReaders_Impl

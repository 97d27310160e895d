#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "loading/HandlerBase.h"
#include "loading/SymbolTable.h"
#include "loading/SymbolTablePlaceholders.h"

namespace VexoReaders_Impl {

// Rebuilds a symbol table from its XML document, with placeholder entities.
class SymbolTableHandlerBase : public HandlerBase {
public:
    SymbolTableHandlerBase();

    void startElement(const std::string& name, AttributeList& attributes) override;
    void endElement(const std::string& name) override;

    // The table read so far, with its placeholders; the handler keeps nothing.
    std::unique_ptr<VexoLoaders::SymbolTable> takeTable();
    bool invariant() const { return m_table != nullptr && m_placeholders != nullptr; }

private:
    void startSymbol(const AttributeList& attributes);
    void endDomain();
    const VexoValue::EnumerationDomain& domainNamed(const std::string& name);

    std::unique_ptr<VexoLoaders::SymbolTable> m_table;
    std::unique_ptr<VexoLoaders::SymbolTablePlaceholders> m_placeholders;
    std::map<std::string, const VexoValue::EnumerationDomain*> m_domains;
    // The Domain element being read: its name and its element names.
    bool m_inDomain = false;
    std::string m_domainName;
    std::vector<std::string> m_elementNames;
};

} // namespace VexoReaders_Impl

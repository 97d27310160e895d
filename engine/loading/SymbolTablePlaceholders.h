#pragma once

#include <memory>
#include <string>
#include <vector>

#include "values/DomainType.h"
#include "values/EnumerationDomainElement.h"

namespace VexoSystemModel {
class Command;
class Variable;
} // namespace VexoSystemModel

namespace VexoValue {
class EnumerationDomain;
class Value;
} // namespace VexoValue

namespace VexoLoaders {

// The stand-in entities of a symbol table read back from its document: they have
// identities, in document order, and nothing else.
class SymbolTablePlaceholders {
public:
    SymbolTablePlaceholders();
    ~SymbolTablePlaceholders();
    SymbolTablePlaceholders(const SymbolTablePlaceholders&) = delete;
    SymbolTablePlaceholders& operator=(const SymbolTablePlaceholders&) = delete;

    const VexoSystemModel::Command& makeCommand();
    const VexoValue::Value& makeConstant();
    const VexoSystemModel::Variable& makeVariable(VexoValue::DomainType type,
                                                  const VexoValue::EnumerationDomain* domain);
    // The domain owns its elements.
    const VexoValue::EnumerationDomain& makeDomain(const VexoValue::ElementSet& elements);

    bool invariant() const { return true; }

private:
    std::vector<std::unique_ptr<const VexoSystemModel::Command>> m_commands;
    std::vector<std::unique_ptr<const VexoValue::Value>> m_constants;
    std::vector<std::unique_ptr<const VexoSystemModel::Variable>> m_variables;
    std::vector<std::unique_ptr<const VexoValue::EnumerationDomain>> m_domains;
};

} // namespace VexoLoaders

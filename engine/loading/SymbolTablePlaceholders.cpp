/*
 * Creates placeholder entities on demand and keeps each one behind a unique pointer in a per-kind
 * vector. Because the vectors hold pointers rather than the objects themselves, the returned
 * references stay valid as the vectors grow, for as long as the store lives.
 */
#include "loading/SymbolTablePlaceholders.h"

#include "model/Command.h"
#include "model/Variable.h"
#include "values/EnumerationDomain.h"
#include "values/RealValue.h"

namespace VexoLoaders {

// Both are defined here, where the held types are complete, as the unique pointers' deleters
// require; the header only declares those types.
SymbolTablePlaceholders::SymbolTablePlaceholders() = default;
SymbolTablePlaceholders::~SymbolTablePlaceholders() = default;

const VexoSystemModel::Command& SymbolTablePlaceholders::makeCommand() {
    m_commands.push_back(std::make_unique<const VexoSystemModel::Command>());
    return *m_commands.back();
}

// Whatever the constant's type, a real value stands in: only its identity is used.
const VexoValue::Value& SymbolTablePlaceholders::makeConstant() {
    m_constants.push_back(std::make_unique<const VexoValue::RealValue>(0.0, nullptr, false));
    return *m_constants.back();
}

const VexoSystemModel::Variable& SymbolTablePlaceholders::makeVariable(VexoValue::DomainType type,
                                                                       const VexoValue::EnumerationDomain* domain) {
    m_variables.push_back(std::make_unique<const VexoSystemModel::Variable>(type, domain, nullptr, false));
    return *m_variables.back();
}

// The set's elements become the domain's own, so each set must be used for one domain only.
const VexoValue::EnumerationDomain& SymbolTablePlaceholders::makeDomain(const VexoValue::ElementSet& elements) {
    m_domains.push_back(std::make_unique<const VexoValue::EnumerationDomain>(elements));
    return *m_domains.back();
}

} // namespace VexoLoaders

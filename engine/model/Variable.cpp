/*
 * Builds a variable, checks that its fields fit together and prints it under the name NameService
 * gives it.
 */
#include "model/Variable.h"

#include "model/NameService.h"

namespace VexoSystemModel {

using namespace VexoValue;

Variable::Variable(DomainType type, const Domain* domain, const Variable* derivative, bool isDerivative)
    : m_type(type), m_derivative(derivative), m_domain(domain), m_isDerivative(isDerivative) {}

bool Variable::invariant() const {
    const bool knownType = m_type == BOOLEAN || m_type == ENUMERATION || m_type == REAL || m_type == INTERVAL;
    // A derivative has no derivative, a boolean has no domain, an enumeration has one, a
    // derivative shares its variable's type, and noise is never negative.
    return knownType && !(m_isDerivative && m_derivative != nullptr) && !(m_type == BOOLEAN && m_domain != nullptr) &&
           !(m_type == ENUMERATION && m_domain == nullptr) &&
           (m_derivative == nullptr || m_derivative->m_type == m_type) && m_processNoise >= 0.0 && m_sensorNoise >= 0.0;
}

std::ostream& operator<<(std::ostream& out, const Variable& variable) {
    return out << NameService::getInstance().getName(variable);
}

} // namespace VexoSystemModel

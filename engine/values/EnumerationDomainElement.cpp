/*
 * The counter starts at zero, so the first element created gets identity 0.
 */
#include "values/EnumerationDomainElement.h"

namespace VexoValue {

std::uint64_t EnumerationDomainElement::m_nextIdentity = 0;

} // namespace VexoValue

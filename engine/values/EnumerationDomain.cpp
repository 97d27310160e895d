/*
 * Owns the elements of an enumeration domain and lends element arrays to the values built on it
 * through a pool. The element count is fixed at construction, and every array fetched from the
 * pool has that many entries.
 */
#include "values/EnumerationDomain.h"

#include "model/NameService.h"
#include "values/StringUtilities.h"

namespace VexoValue {

// A set holds each element once, so each element gets exactly one owner in m_ownedElements; the
// pool is constructed with INITIAL_POOL_ROOM.
EnumerationDomain::EnumerationDomain(const ElementSet& elements)
    : m_elements(elements), m_elementCount(elements.size()), m_pool(INITIAL_POOL_ROOM) {
    for (const EnumerationDomainElement* element : elements) {
        m_ownedElements.emplace_back(element);
    }
}

EnumerationDomain::~EnumerationDomain() = default;

EnumerationDomain::ElementArray EnumerationDomain::getElementArray() const { return m_pool.get(m_elementCount); }

void EnumerationDomain::putElementArray(ElementArray array) const { m_pool.put(array); }

void EnumerationDomain::drainPool() const { m_pool.drain(); }

bool EnumerationDomain::invariant() const {
    // A domain needs at least one element, no null element, and a count that still matches the
    // set.
    return !m_elements.empty() && m_elements.count(nullptr) == 0 && m_elementCount == m_elements.size();
}

std::string toString(const ElementSet& elements, bool qualified) {
    const VexoSystemModel::NameService& names = VexoSystemModel::NameService::getInstance();
    std::string text;
    // E.g. elements named m.a and m.b give "m.a m.b" qualified and "a b" unqualified.
    for (const EnumerationDomainElement* element : elements) {
        const std::string& name = names.getName(*element);
        if (!text.empty()) {
            text += " ";
        }
        text += qualified ? name : VexoUtilities::unqualify(name).second;
    }
    return text;
}

} // namespace VexoValue

#include "values/EnumerationDomain.h"

#include "model/NameService.h"
#include "values/StringUtilities.h"

namespace VexoValue {

EnumerationDomain::EnumerationDomain(const ElementSet& elements)
    : m_elements(elements), m_elementCount(elements.size()) {
    for (const EnumerationDomainElement* element : elements) {
        m_ownedElements.emplace_back(element);
    }
    m_pool.reserve(INITIAL_POOL_ROOM);
}

EnumerationDomain::~EnumerationDomain() = default;

EnumerationDomain::ElementArray EnumerationDomain::getElementArray() const {
    if (m_pool.empty()) {
        return new const EnumerationDomainElement*[m_elementCount];
    }
    ElementArray array = m_pool.back().release();
    m_pool.pop_back();
    return array;
}

void EnumerationDomain::putElementArray(ElementArray array) const { m_pool.emplace_back(array); }

void EnumerationDomain::drainPool() const {
    m_pool.clear();
    m_pool.shrink_to_fit();
    m_pool.reserve(INITIAL_POOL_ROOM);
}

bool EnumerationDomain::invariant() const {
    return !m_elements.empty() && m_elements.count(nullptr) == 0 && m_elementCount == m_elements.size();
}

std::string toString(const ElementSet& elements, bool qualified) {
    const VexoSystemModel::NameService& names = VexoSystemModel::NameService::getInstance();
    std::string text;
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

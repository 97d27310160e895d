#pragma once

#include <cstdint>
#include <set>

namespace VexoValue {

// An element of an enumeration domain: only its identity matters; its name lives in the name service.
// Identities are sequence numbers handed out in creation order, so sets of elements iterate in
// creation order whatever the addresses.
class EnumerationDomainElement {
public:
    EnumerationDomainElement() : m_identity(m_nextIdentity++) {}
    EnumerationDomainElement(const EnumerationDomainElement&) = delete;
    EnumerationDomainElement& operator=(const EnumerationDomainElement&) = delete;

    std::uint64_t getIdentity() const { return m_identity; }
    bool invariant() const { return m_identity < m_nextIdentity; }

private:
    std::uint64_t m_identity;
    static std::uint64_t m_nextIdentity;
};

struct ElementOrder {
    bool operator()(const EnumerationDomainElement* a, const EnumerationDomainElement* b) const {
        return rank(a) < rank(b);
    }
    // A null pointer orders first instead of being dereferenced.
    static std::uint64_t rank(const EnumerationDomainElement* element) {
        return element == nullptr ? 0 : element->getIdentity() + 1;
    }
};

using ElementSet = std::set<const EnumerationDomainElement*, ElementOrder>;

} // namespace VexoValue

#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "values/ArrayPool.h"
#include "values/Domain.h"
#include "values/EnumerationDomainElement.h"

namespace VexoValue {

// A finite set of elements, with a pool of spare element arrays for the values built on it.
// An element array has one entry per domain element; a value is the set of its non-null entries.
class EnumerationDomain : public Domain {
public:
    using ElementArray = const EnumerationDomainElement**;

    // Takes ownership of the elements.
    explicit EnumerationDomain(const ElementSet& elements);
    ~EnumerationDomain() override;

    DomainType getType() const override { return ENUMERATION; }
    const ElementSet& getElements() const { return m_elements; }
    std::size_t getElementCount() const { return m_elementCount; }

    // A fetched array holds leftovers: callers fill it, and hand it back with putElementArray.
    ElementArray getElementArray() const;
    void putElementArray(ElementArray array) const;
    void drainPool() const;
    std::size_t pooledArrayCount() const { return m_pool.pooledCount(); }

    bool invariant() const override;

private:
    static constexpr std::size_t INITIAL_POOL_ROOM = 32;

    ElementSet m_elements;
    std::vector<std::unique_ptr<const EnumerationDomainElement>> m_ownedElements;
    std::size_t m_elementCount;
    mutable VexoUtilities::ArrayPool<const EnumerationDomainElement*> m_pool;
};

// Element names in set order separated by single blanks; unqualified names keep the part after the last ".".
std::string toString(const ElementSet& elements, bool qualified);

} // namespace VexoValue

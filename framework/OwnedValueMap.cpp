/*
 * Holds parsed name-to-value pointers and deletes them unless release hands them on. Names
 * arriving in increasing order are appended without a search. A moved-from map is left empty.
 */
#include "OwnedValueMap.h"

namespace Zel {

OwnedValueMap::OwnedValueMap(OwnedValueMap&& other) noexcept { m_values.swap(other.m_values); }

OwnedValueMap& OwnedValueMap::operator=(OwnedValueMap&& other) noexcept {
    if (this != &other) {
        clear();
        m_values.swap(other.m_values);
    }
    return *this;
}

OwnedValueMap::~OwnedValueMap() { clear(); }

void OwnedValueMap::insert(NamedValue&& item) {
    // Records list their names in order: a name after the last one needs no search.
    bool last = m_values.empty() || m_values.rbegin()->first < item.first;
    auto slot = last ? m_values.end() : m_values.lower_bound(item.first);
    // For a duplicate name, the item keeps its value, and its unique_ptr frees that value when the
    // item is destroyed.
    if (slot == m_values.end() || slot->first != item.first) {
        m_values.emplace_hint(slot, std::move(item.first), item.second.get());
        // The value is released only after emplace succeeds, so if emplace throws, the value is
        // still owned by the item.
        item.second.release();
    }
}

ValueMap OwnedValueMap::release() {
    ValueMap values;
    values.swap(m_values);
    return values;
}

void OwnedValueMap::clear() {
    for (auto& entry : m_values) {
        delete entry.second;
    }
    m_values.clear();
}

} // namespace Zel

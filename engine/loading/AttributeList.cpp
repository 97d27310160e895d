/*
 * Implements attribute lookup over a name-ordered map, so index order is byte-wise name order. An
 * out-of-range index or an absent name gives an empty string.
 */
#include "loading/AttributeList.h"

#include <iterator>

namespace VexoReaders_Impl {

unsigned AttributeList::getLength() const { return static_cast<unsigned>(m_attributes.size()); }

std::string AttributeList::getName(unsigned index) const {
    // std::next walks the map node by node, so reading index i takes i steps; with attributes b
    // and a added, index 0 names a.
    return index < getLength() ? std::next(m_attributes.begin(), index)->first : "";
}

// Every present attribute reports CDATA; this is the only type ever returned.
std::string AttributeList::getType(unsigned index) const { return index < getLength() ? "CDATA" : ""; }

std::string AttributeList::getValue(unsigned index) const {
    return index < getLength() ? std::next(m_attributes.begin(), index)->second : "";
}

std::string AttributeList::getType(const std::string& name) const {
    return m_attributes.count(name) != 0 ? "CDATA" : "";
}

std::string AttributeList::getValue(const std::string& name) const {
    const auto found = m_attributes.find(name);
    return found != m_attributes.end() ? found->second : "";
}

} // namespace VexoReaders_Impl

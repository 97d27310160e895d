/*
 * Component finds a location by linear scan of its location list, adds a justification slot with
 * each created location so both stay index-aligned, and prints itself with its parent and
 * locations.
 */
#include "model/Component.h"

#include <stdexcept>

#include "model/Location.h"
#include "model/NameService.h"

namespace VexoSystemModel {

Component::Component(unsigned long index, const Component* container) : m_container(container), m_index(index) {}

Component::~Component() = default;

unsigned long Component::index(const Location& location) const {
    unsigned long i = 0;
    while (i < m_locationList.size() && m_locationList[i] != &location) {
        ++i;
    }
    // With three locations and no match, the loop stops at i == 3, the count.
    return i;
}

unsigned long Component::position(const Location& location) const {
    const unsigned long i = index(location);
    if (i == m_locationList.size()) {
        throw std::out_of_range("Location is not in this component");
    }
    return i;
}

const VexoJustification::LocationJustification& Component::getJustification(const Location& location) const {
    return m_justifications[position(location)];
}

void Component::setJustification(const Location& location,
                                 const VexoJustification::LocationJustification& justification) const {
    m_justifications[position(location)] = justification;
}

const Location* Component::createLocation() const {
    // The three vectors grow together, keeping slot i of m_justifications paired with location i.
    m_locations.push_back(std::make_unique<const Location>(*this));
    m_locationList.push_back(m_locations.back().get());
    m_justifications.emplace_back();
    return m_locationList.back();
}

bool Component::invariant() const { return m_container != this && m_justifications.size() == m_locationList.size(); }

std::ostream& operator<<(std::ostream& out, const Component& component) {
    const NameService& names = NameService::getInstance();
    // A top-level component prints NOT_FOUND_STRING as its parent; every location, the last
    // included, is followed by " , ".
    const Component* container = component.getContainer();
    out << names.getName(component)
        << " Parent =" << (container == nullptr ? NameService::NOT_FOUND_STRING : names.getName(*container))
        << " Locations = [";
    for (const Location* location : component.getLocations()) {
        out << names.getName(*location) << " , ";
    }
    return out << "]\n";
}

} // namespace VexoSystemModel

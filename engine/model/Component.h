/*
 * Component owns its locations, keeps a container pointer (null at the top level) and an index,
 * and pairs each location with a justification at the same position. Its vectors are mutable so
 * locations are created and justifications set through const references.
 */
#pragma once

#include <memory>
#include <ostream>
#include <vector>

#include "reasoning/LocationJustification.h"

namespace VexoSystemModel {

class Location;

// A component of the model; it owns its locations (modes).
class Component {
public:
    Component(unsigned long index, const Component* container);
    ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    const Component* getContainer() const { return m_container; }
    unsigned long getIndex() const { return m_index; }
    const std::vector<const Location*>& getLocations() const { return m_locationList; }

    // The location's position in this component, or the location count when it is not here.
    unsigned long index(const Location& location) const;
    const VexoJustification::LocationJustification& getJustification(const Location& location) const;
    void setJustification(const Location& location,
                          const VexoJustification::LocationJustification& justification) const;
    const Location* createLocation() const;
    bool invariant() const;

private:
    // Like index, but throws std::out_of_range instead of returning the count.
    unsigned long position(const Location& location) const;

    const Component* m_container;
    mutable std::vector<std::unique_ptr<const Location>> m_locations;
    // Non-owning copies of the m_locations pointers in the same order, returned by getLocations.
    mutable std::vector<const Location*> m_locationList;
    mutable std::vector<VexoJustification::LocationJustification> m_justifications;
    unsigned long m_index;
};

std::ostream& operator<<(std::ostream& out, const Component& component);

} // namespace VexoSystemModel

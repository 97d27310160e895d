/*
 * Looks up a component's location by name and prints every component with its location, in the
 * map's sorted order.
 */
#include "api/Mode.h"

namespace VexoAPI {

std::string Mode::getLocationName(const std::string& component) const {
    // Uses find, so the const map gains no entry for a missing component.
    const auto found = m_locations.find(component);
    return found == m_locations.end() ? "" : found->second;
}

std::ostream& operator<<(std::ostream& out, const Mode& mode) {
    for (const auto& [component, location] : mode.getLocations()) {
        out << "     Component: " << component << " in Location: " << location << "\n";
    }
    return out;
}

} // namespace VexoAPI

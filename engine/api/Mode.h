#pragma once

#include <map>
#include <ostream>
#include <string>
#include <utility>

namespace VexoAPI {

// Where each component is: component name to location name.
class Mode {
public:
    using LocationMap = std::map<std::string, std::string>;

    Mode() = default;
    explicit Mode(LocationMap locations) : m_locations(std::move(locations)) {}

    // "" for a component that has no location here.
    std::string getLocationName(const std::string& component) const;
    const LocationMap& getLocations() const { return m_locations; }
    bool invariant() const { return true; }

private:
    LocationMap m_locations;
};

std::ostream& operator<<(std::ostream& out, const Mode& mode);

} // namespace VexoAPI

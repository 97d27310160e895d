#pragma once

namespace VexoSystemModel {

class Component;
class Location;
class SystemModel;

// The current location of every component, in an array indexed by component index and recycled
// through the model's pool.
class SystemLocation {
public:
    SystemLocation(const Location** const& locations, const SystemModel& model);
    SystemLocation(const SystemLocation& other);
    SystemLocation& operator=(const SystemLocation& other);
    ~SystemLocation();
    void swap(SystemLocation& other);

    bool hasLocation(const Component& component) const;
    const Location* getLocation(const Component& component) const;
    void setLocation(const Component& component, const Location& location);
    unsigned long size() const { return m_length; }
    const Location* const* getLocations() const { return m_locations; }
    const SystemModel& getSystemModel() const { return *m_model; }
    bool invariant() const { return m_locations != nullptr; }

private:
    const Location** m_locations;
    unsigned long m_length;
    const SystemModel* m_model;
};

} // namespace VexoSystemModel

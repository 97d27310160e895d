/*
 * Holds one location pointer per component in an array borrowed from the model's pool and handed
 * back in the destructor, so the model must outlive every system location. Entries are indexed by
 * component index, and swap exchanges the arrays so each object still returns the one it holds.
 */
#include "model/SystemLocation.h"

#include <algorithm>
#include <stdexcept>

#include "model/Component.h"
#include "model/SystemModel.h"

namespace VexoSystemModel {

// The source array must have at least one entry per component of the model.
SystemLocation::SystemLocation(const Location** const& locations, const SystemModel& model)
    : m_locations(model.getComponentLocationMap()), m_length(model.getComponents().size()), m_model(&model) {
    std::copy(locations, locations + m_length, m_locations);
}

SystemLocation::SystemLocation(const SystemLocation& other)
    : m_locations(other.m_model->getComponentLocationMap()), m_length(other.m_length), m_model(other.m_model) {
    std::copy(other.m_locations, other.m_locations + m_length, m_locations);
}

// Copies the entries both arrays have; arrays of one model always have the same length.
SystemLocation& SystemLocation::operator=(const SystemLocation& other) {
    if (this != &other) {
        std::copy(other.m_locations, other.m_locations + std::min(m_length, other.m_length), m_locations);
    }
    return *this;
}

SystemLocation::~SystemLocation() { m_model->putComponentLocationMap(m_locations); }

void SystemLocation::swap(SystemLocation& other) {
    std::swap(m_locations, other.m_locations);
    std::swap(m_length, other.m_length);
    std::swap(m_model, other.m_model);
}

bool SystemLocation::hasLocation(const Component& component) const { return getLocation(component) != nullptr; }

const Location* SystemLocation::getLocation(const Component& component) const {
    // An index beyond the array reads as no location rather than failing.
    return component.getIndex() < m_length ? m_locations[component.getIndex()] : nullptr;
}

void SystemLocation::setLocation(const Component& component, const Location& location) {
    // Writing is stricter than reading: an index past the end throws.
    if (component.getIndex() >= m_length) {
        throw std::out_of_range("Component index beyond the system location");
    }
    m_locations[component.getIndex()] = &location;
}

} // namespace VexoSystemModel

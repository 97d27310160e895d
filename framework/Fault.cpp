/*
 * A Fault holds a component and mode identifier plus a map of named parameter values that it owns
 * and deletes. Copying clones each value, so two faults never share one. Moving hands the pointers
 * over and leaves the source's map empty. Equality and ordering look at the identifiers only, so a
 * FaultSet keeps one fault per component and mode.
 */
#include "Fault.h"

namespace Zel {

Fault::Fault(const std::string& componentID, const std::string& modeID)
    : m_componentID(componentID), m_modeID(modeID) {}

Fault::Fault(const std::string& componentID, const std::string& modeID, const ValueMap& parameters)
    : m_componentID(componentID), m_modeID(modeID), m_parameters(parameters) {}

Fault::Fault(std::string&& componentID, std::string&& modeID, ValueMap&& parameters)
    : m_componentID(std::move(componentID)), m_modeID(std::move(modeID)), m_parameters(std::move(parameters)) {}

// The map starts empty here, then gets a clone of every value in the other fault's map.
Fault::Fault(const Fault& other) : m_componentID(other.m_componentID), m_modeID(other.m_modeID) {
    cloneParameters(other.m_parameters);
}

Fault::Fault(Fault&& other) noexcept
    : m_componentID(std::move(other.m_componentID)), m_modeID(std::move(other.m_modeID)),
      m_parameters(std::move(other.m_parameters)) {
    // A moved-from map is valid but unspecified; clearing it makes sure the other fault's
    // destructor deletes nothing this fault now holds.
    other.m_parameters.clear();
}

Fault& Fault::operator=(const Fault& other) {
    if (this != &other) {
        m_componentID = other.m_componentID;
        m_modeID = other.m_modeID;
        // The old values are deleted before the clones go in. The self-assignment check keeps a
        // fault from deleting the very values it is about to clone.
        releaseParameters();
        cloneParameters(other.m_parameters);
    }
    return *this;
}

Fault& Fault::operator=(Fault&& other) noexcept {
    if (this != &other) {
        m_componentID = std::move(other.m_componentID);
        m_modeID = std::move(other.m_modeID);
        releaseParameters();
        // releaseParameters has just emptied the map, so the swap also leaves the other fault with
        // an empty map.
        m_parameters.swap(other.m_parameters);
    }
    return *this;
}

Fault::~Fault() { releaseParameters(); }

void Fault::setParameters(const ValueMap& parameters) {
    // Passing the fault's own map does nothing; without this check, the values would be deleted
    // and then taken over.
    if (&parameters != &m_parameters) {
        releaseParameters();
        m_parameters = parameters;
    }
}

void Fault::setParameters(ValueMap&& parameters) {
    if (&parameters != &m_parameters) {
        releaseParameters();
        m_parameters.swap(parameters);
        parameters.clear();
    }
}

void Fault::releaseParameters() {
    for (auto& entry : m_parameters) {
        delete entry.second;
    }
    m_parameters.clear();
}

void Fault::cloneParameters(const ValueMap& parameters) {
    for (const auto& entry : parameters) {
        // The source map is walked in key order, so a hint at the end places each entry without a
        // search.
        m_parameters.emplace_hint(m_parameters.end(), entry.first, entry.second->clone());
    }
}

bool Fault::operator==(const Fault& other) const {
    return m_componentID == other.m_componentID && m_modeID == other.m_modeID;
}

bool Fault::operator<(const Fault& other) const {
    // Compares the component first and the mode second. For example, ("pump", "off") sorts before
    // ("pump", "on"), and both sort before ("valve", "a").
    int order = m_componentID.compare(other.m_componentID);
    return order < 0 || (order == 0 && m_modeID < other.m_modeID);
}

std::ostream& Fault::put(std::ostream& out) const {
    out << m_componentID << " = " << m_modeID;
    if (m_parameters.empty()) {
        return out;
    }
    // Parameters follow in key order as " [ a = 1, b = 2 ]"; a fault without parameters is written
    // as "component = mode" only.
    const char* separator = " [ ";
    for (const auto& entry : m_parameters) {
        out << separator << entry.first << " = ";
        entry.second->put(out);
        separator = ", ";
    }
    return out << " ]";
}

std::ostream& operator<<(std::ostream& out, const Fault& fault) { return fault.put(out); }

} // namespace Zel

#pragma once

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace VexoSystemModel {
class HybridState;
class SystemModel;
} // namespace VexoSystemModel

namespace VexoWriters {

// Writes what a harness load left behind (roles, initial state, noise and the run
// parameters that differ from their defaults) as an ASCII harness or an XML document.
class HarnessWriter {
public:
    HarnessWriter(const VexoSystemModel::SystemModel& model, const VexoSystemModel::HybridState& state)
        : m_model(model), m_state(state) {}

    void writeAscii(std::ostream& out) const;
    void writeXml(std::ostream& out) const;

private:
    using Pairs = std::vector<std::pair<std::string, std::string>>;

    // Component name and full initial location name.
    Pairs initialLocations() const;
    // Output name and sensor noise.
    Pairs outputs() const;
    // State variable name, initial value and process noise.
    std::vector<std::vector<std::string>> states() const;
    // Keyword and value of every parameter that differs from its default.
    static Pairs parameters();

    const VexoSystemModel::SystemModel& m_model;
    const VexoSystemModel::HybridState& m_state;
};

} // namespace VexoWriters

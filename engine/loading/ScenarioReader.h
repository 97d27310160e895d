#pragma once

#include <istream>

namespace VexoScenarioManager {
class Scenario;
}

namespace VexoReaders {

// Reads scenario data into a scenario as the run advances.
class ScenarioReader {
public:
    // Neither the stream nor the scenario is owned.
    ScenarioReader(std::istream& input, VexoScenarioManager::Scenario& scenario)
        : m_input(input), m_scenario(scenario) {}
    virtual ~ScenarioReader() = default;
    ScenarioReader(const ScenarioReader&) = delete;
    ScenarioReader& operator=(const ScenarioReader&) = delete;

    // Reads up to and including the first data after `time`; returns how far past
    // `time` the reader has gone (0 when it stopped at `time` or read nothing).
    virtual double getTelemetry(double time) = 0;
    virtual bool hasMoreTelemetry() = 0;

protected:
    std::istream& m_input;
    VexoScenarioManager::Scenario& m_scenario;
};

} // namespace VexoReaders

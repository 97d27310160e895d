#pragma once

#include <cstddef>
#include <ostream>

namespace VexoSystemModel {
class SystemModel;
}

namespace VexoScenarioManager {
class Scenario;
}

// Short, human-readable account of what a model, harness and scenario load produced.
class ModelSummary {
public:
    explicit ModelSummary(const VexoSystemModel::SystemModel& model) : m_model(model) {}

    void printModel(std::ostream& out) const;
    void printHarness(std::ostream& out) const;
    void printScenario(std::ostream& out, const VexoScenarioManager::Scenario& scenario) const;
    // Accepted input the engine cannot use well: one "  Warning: " line each.
    void printModelWarnings(std::ostream& out) const;
    void printScenarioWarnings(std::ostream& out, const VexoScenarioManager::Scenario& scenario) const;

    // Beyond this many scenario times, an unbounded history is worth a warning.
    static constexpr std::size_t LONG_SCENARIO_TIMES = 100;

private:
    void printComponents(std::ostream& out) const;
    void printVariables(std::ostream& out) const;
    void printConstraints(std::ostream& out) const;
    void printTransitions(std::ostream& out) const;

    const VexoSystemModel::SystemModel& m_model;
};

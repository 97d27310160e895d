#pragma once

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

private:
    void printComponents(std::ostream& out) const;
    void printVariables(std::ostream& out) const;
    void printConstraints(std::ostream& out) const;
    void printTransitions(std::ostream& out) const;

    const VexoSystemModel::SystemModel& m_model;
};

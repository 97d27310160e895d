#pragma once

#include <memory>
#include <ostream>
#include <vector>

#include "filters/Inconsistency.h"

namespace VexoCandidate {
class Candidate;
}

namespace VexoFilters {
class Filter;
}

namespace VexoScenarioManager {
class Scenario;
class Telemetry;
} // namespace VexoScenarioManager

namespace VexoSystemModel {
class Bindings;
class HybridState;
class Variable;
} // namespace VexoSystemModel

namespace VexoReasoningEngine_Impl {

// Runs one candidate through the scenario time by time with the filter, compares its predicted
// outputs with the observed ones, and traces every tested time point.
class ConsistencyTester {
public:
    using Candidate = VexoCandidate::Candidate;
    using Inconsistency = VexoFilters::Inconsistency;
    using Telemetry = VexoScenarioManager::Telemetry;
    using VariableList = std::vector<const VexoSystemModel::Variable*>;

    // The trace goes to `trace`; with `traceAllPredictions` every remembered value is traced
    // instead of the reported outputs only.
    ConsistencyTester(VexoFilters::Filter& filter, const VexoScenarioManager::Scenario& scenario,
                      const VariableList& outputs, bool useDependencyGraphs, std::ostream& trace,
                      bool traceAllPredictions = false);

    // Tests from the candidate's last propagated time up to t; null when it stays consistent.
    std::unique_ptr<Inconsistency> testConsistency(Candidate& candidate, double t, const VariableList& variables,
                                                   VexoSystemModel::Bindings& bindings);

    bool invariant() const { return true; }

private:
    std::unique_ptr<Inconsistency> testConsistencyAtTime(Candidate& candidate, double time, double dt,
                                                         VexoSystemModel::HybridState& state, const Telemetry& current,
                                                         const Telemetry& previous, const VariableList& variables,
                                                         VexoSystemModel::Bindings& bindings);
    void trace(const Candidate& candidate, double time, const Inconsistency* inconsistency, const Telemetry& current,
               const VexoSystemModel::Bindings& bindings) const;
    void traceHeader(const Candidate& candidate, double time) const;
    void traceLocations(const Candidate& candidate, double time) const;
    void tracePrediction(const VexoSystemModel::Variable& variable, const Telemetry& current,
                         const VexoSystemModel::Bindings& bindings, const VariableList& disagreeing) const;
    bool isOutput(const VexoSystemModel::Variable& variable) const;

    VexoFilters::Filter& m_filter;
    const VexoScenarioManager::Scenario& m_scenario;
    const VariableList& m_outputs;
    bool m_useDependencyGraphs;
    std::ostream& m_trace;
    bool m_traceAllPredictions;
};

} // namespace VexoReasoningEngine_Impl

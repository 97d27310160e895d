/*
 * Steps a candidate forward through the scenario's telemetry times with the filter, from its last
 * propagated time up to a given time. It stops at the first time where the step cannot be applied,
 * a constraint fails, the predicted outputs disagree with the observed ones, or, with exact
 * consistency, a witness search refutes the readings. testConsistency drives the loop, and
 * testConsistencyAtTime takes one step, stores the new state in the candidate and traces it. The
 * trace helpers only write to the trace stream: the candidate, variables made unknown, then either
 * the failed constraint or each prediction against its reading, and the components' locations.
 */
#include "reasoning/ConsistencyTester.h"

#include <algorithm>

#include "filters/Filter.h"
#include "loading/Parameters.h"
#include "loading/Scenario.h"
#include "loading/Telemetry.h"
#include "model/Bindings.h"
#include "model/Component.h"
#include "model/Constraint.h"
#include "model/HybridState.h"
#include "model/NameService.h"
#include "reasoning/Candidate.h"
#include "reasoning/PredictionComparator.h"
#include "reasoning/WitnessSearch.h"
#include "values/NoiseComparison.h"
#include "values/Tolerance.h"
#include "values/Value.h"

namespace VexoReasoningEngine_Impl {

using VexoSystemModel::Bindings;
using VexoSystemModel::HybridState;
using VexoSystemModel::NameService;
using VexoSystemModel::Variable;

ConsistencyTester::ConsistencyTester(VexoFilters::Filter& filter, const VexoScenarioManager::Scenario& scenario,
                                     const VariableList& outputs, bool useDependencyGraphs, std::ostream& trace,
                                     bool traceAllPredictions)
    : m_filter(filter), m_scenario(scenario), m_outputs(outputs), m_useDependencyGraphs(useDependencyGraphs),
      m_trace(trace), m_traceAllPredictions(traceAllPredictions) {}

std::unique_ptr<VexoFilters::Inconsistency>
ConsistencyTester::testConsistency(Candidate& candidate, double t, const VariableList& variables, Bindings& bindings) {
    const double propagated = candidate.getLastPropagatedTime();
    // Testing starts at the first scenario time after the last propagated one. When there is no
    // such time, nothing is left to test, so the candidate counts as consistent.
    const double first = m_scenario.successorTime(propagated);
    if (first == VexoScenarioManager::Scenario::NONEXISTENT_TIME) {
        return nullptr;
    }
    // The step works on a local copy of the state at the propagated time. The candidate's stored
    // history changes only through updateHybridState.
    HybridState state(*candidate.getHybridState(propagated));
    // The nominal candidate starts before the scenario: its first step has no duration.
    double previousTime = propagated == Candidate::NOT_YET_PROPAGATED_TIME ? first : propagated;
    // Each step's dt is the gap since the previous tested time. For example, a propagated time of
    // 2.0 and scenario times 3.0 and 4.5 give dt 1.0, then 1.5. A nominal candidate's first step
    // gets dt 0.
    for (auto it = m_scenario.begin(first); it != m_scenario.end(t); ++it) {
        const double time = it->first;
        const Telemetry& current = *it->second;
        // When there is no telemetry at the previous time, the current reading is passed as the
        // previous one too.
        const Telemetry* previous = m_scenario.getTelemetry(previousTime);
        std::unique_ptr<Inconsistency> found =
            testConsistencyAtTime(candidate, time, time - previousTime, state, current,
                                  previous != nullptr ? *previous : current, variables, bindings);
        if (found) {
            return found;
        }
        // Advanced only after a consistent step, because an inconsistent one returns above.
        previousTime = time;
    }
    return nullptr;
}

std::unique_ptr<VexoFilters::Inconsistency>
ConsistencyTester::testConsistencyAtTime(Candidate& candidate, double time, double dt, HybridState& state,
                                         const Telemetry& current, const Telemetry& previous,
                                         const VariableList& variables, Bindings& bindings) {
    VexoFilters::ResetMap resets;
    bool applied = false;
    // The filter reports through `applied` whether the step could be taken at all, and returns the
    // constraint that failed, if any.
    const auto* failed = m_filter.simulateOneStep(candidate, time, dt, state, current, previous, !m_useDependencyGraphs,
                                                  resets, bindings, applied);
    if (!applied) {
        // A step that could not be applied yields an inconsistency carrying only its time. Nothing
        // is stored in the candidate and nothing is traced.
        return std::make_unique<Inconsistency>(time);
    }
    // The new state is stored before it is judged, so even an inconsistent step leaves its state
    // at `time` in the candidate. The trace reads locations from that stored state.
    candidate.updateHybridState(time, state, variables, bindings);
    std::unique_ptr<Inconsistency> found;
    // A failed constraint takes precedence, and the output comparison is skipped.
    if (failed != nullptr) {
        found = std::make_unique<Inconsistency>(time, *failed);
    } else {
        const auto& predicted = candidate.getHybridState(time)->getOutputValues();
        // With no predicted outputs there is nothing to compare, and the step counts as consistent
        // so far.
        if (!predicted.empty()) {
            const VariableList disagreeing = PredictionComparator::compare(
                current.getOutputValues(), predicted, VexoParameters::Parameters::getInstance().getNoiseType());
            if (!disagreeing.empty()) {
                found = std::make_unique<Inconsistency>(time, disagreeing);
            }
        }
    }
    // The witness search runs only when the cheaper checks found nothing. It searches the
    // constraints active in the new locations for a refutation of the observed outputs.
    if (!found && VexoParameters::Parameters::getInstance().isExactConsistency()) {
        const auto active = m_filter.activeConstraints(state.getLocations());
        found = WitnessSearch(active, variables, bindings)
                    .refute(time, current.getOutputValues(), VexoParameters::Parameters::getInstance().getNoiseType());
    }
    trace(candidate, time, found.get(), current, bindings);
    return found;
}

void ConsistencyTester::trace(const Candidate& candidate, double time, const Inconsistency* inconsistency,
                              const Telemetry& current, const Bindings& bindings) const {
    traceHeader(candidate, time);
    // Variables that the filter made unknown in this step are listed first.
    for (const Variable* lost : m_filter.getStatesMadeUnknown()) {
        m_trace << "      " << NameService::getInstance().getName(*lost) << " becomes Unknown\n";
    }
    // For a failed constraint, the trace gives locations and the constraint, and no predictions.
    if (inconsistency != nullptr && inconsistency->failedConstraint != nullptr) {
        traceLocations(candidate, time);
        m_trace << "          INCONSISTENT - Failed Constraint is: \n";
        m_trace << "          " << *inconsistency->failedConstraint;
        return;
    }
    // A consistent step gives an empty list, so every traced prediction reads CONSISTENT.
    const VariableList disagreeing = inconsistency != nullptr ? inconsistency->variables : VariableList{};
    // In all-predictions mode, every value the candidate remembers is traced, observed or not.
    // Otherwise only the variables reported in this telemetry are traced.
    if (m_traceAllPredictions) {
        for (const auto& entry : candidate.getLatestValues()) {
            tracePrediction(*entry.first, current, bindings, disagreeing);
        }
    } else {
        for (const auto& entry : current.getOutputValues()) {
            tracePrediction(*entry.first, current, bindings, disagreeing);
        }
    }
    traceLocations(candidate, time);
}

void ConsistencyTester::traceHeader(const Candidate& candidate, double time) const {
    m_trace << "For Candidate: ";
    candidate.print(m_trace);
    m_trace << "\n   At the end of time: " << time << '\n';
}

void ConsistencyTester::traceLocations(const Candidate& candidate, double time) const {
    const NameService& names = NameService::getInstance();
    // Reads the state stored for `time`, which testConsistencyAtTime has just set through
    // updateHybridState.
    const HybridState& state = *candidate.getHybridState(time);
    for (const auto* component : state.components()) {
        const auto* location = state.getLocations().getLocation(*component);
        // A component without a location prints the name service's not-found string.
        m_trace << "      " << names.getName(*component) << " in "
                << (location != nullptr ? names.getName(*location) : NameService::NOT_FOUND_STRING) << '\n';
    }
}

void ConsistencyTester::tracePrediction(const Variable& variable, const Telemetry& current, const Bindings& bindings,
                                        const VariableList& disagreeing) const {
    m_trace << "      " << NameService::getInstance().getName(variable) << '\n';
    // The binding is dereferenced unchecked, so each traced variable is expected to be bound.
    m_trace << "         Predicted = " << *bindings.get(variable) << '\n';
    m_trace << "         Observed  = ";
    const auto reported = current.getOutputValues().find(&variable);
    // In all-predictions mode, a variable that is not among the outputs is marked NOT OBSERVED,
    // even when the telemetry reports it.
    if (m_traceAllPredictions && !isOutput(variable)) {
        m_trace << "NOT OBSERVED\n";
        return;
    }
    // An output with no reading at this time is not judged.
    if (reported == current.getOutputValues().end()) {
        m_trace << "NOT REPORTED\n";
        return;
    }
    const bool agrees = std::find(disagreeing.begin(), disagreeing.end(), &variable) == disagreeing.end();
    // A variable agrees when it is absent from the disagreeing list. The "IN" prefix turns
    // CONSISTENT into INCONSISTENT.
    m_trace << *reported->second << '\n' << "         " << (agrees ? "" : "IN") << "CONSISTENT";
    // A NaN or an infinity never agrees with a reading; say why, since it is no matter of noise.
    if (!agrees && VexoValue::hasNonFiniteBound(*bindings.get(variable))) {
        m_trace << " - Prediction is not a finite number";
    }
    m_trace << '\n';
}

// Linear search over the configured outputs.
bool ConsistencyTester::isOutput(const Variable& variable) const {
    return std::find(m_outputs.begin(), m_outputs.end(), &variable) != m_outputs.end();
}

} // namespace VexoReasoningEngine_Impl

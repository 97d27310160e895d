#pragma once

#include <memory>
#include <ostream>

#include "loading/Scenario.h"
#include "reasoning/CandidateGenerator.h"
#include "reasoning/CandidateManager.h"
#include "values/Timeout.h"

namespace VexoFilters {
class Filter;
struct Inconsistency;
} // namespace VexoFilters

namespace VexoSystemModel {
class Command;
class HybridState;
class SystemModel;
class Variable;
} // namespace VexoSystemModel

namespace VexoValue {
class Value;
}

namespace VexoReasoningEngine {

// The diagnosis loop: at each step it re-tests the current candidates against the scenario, replaces
// those that failed by their proposed extensions, and tries queued candidates best first until it
// holds the wanted number or a search limit stops it.
class ReasoningEngine {
public:
    using Candidate = VexoCandidate::Candidate;
    using CandidateManager = VexoReasoningEngine_Impl::CandidateManager;
    using Scenario = VexoScenarioManager::Scenario;
    using Variable = VexoSystemModel::Variable;

    static constexpr double BEFORE_FIRST_STEP = -4.0;

    // What cut the last step's search short, if anything.
    enum class SearchLimit { NONE, CANDIDATES_TO_TRY, GENERATION_TIME };

    ReasoningEngine(VexoSystemModel::SystemModel& model, bool pauseAfterFailure);
    ~ReasoningEngine();
    ReasoningEngine(const ReasoningEngine&) = delete;
    ReasoningEngine& operator=(const ReasoningEngine&) = delete;

    // Takes ownership.
    void setInitialHybridState(const VexoSystemModel::HybridState* state);
    void reportCommand(double t, const VexoSystemModel::Command& command);
    bool reportObservation(double t, const Variable& variable, const VexoValue::Value& value);
    bool resetState(double t, const Variable& variable, const VexoValue::Value& value);

    // True only when it paused after the first failure; the caller steps again at t to search.
    bool step(double t);
    VexoFilters::Filter& getFilter();
    void truncate(double horizon);
    void reset(bool alsoInitialState);
    void resetScenario();

    // Not owned; the trace is discarded until a stream is set.
    void setTraceStream(std::ostream& trace);
    void setTraceAllPredictions(bool all) { m_traceAllPredictions = all; }

    bool isFaultless() const;
    bool isInitialized() const;
    bool hasBeenRun() const;
    bool isPristine() const;
    bool isSearchActive() const { return m_searchActive; }
    bool isSearchComplete() const { return m_searchComplete; }
    SearchLimit getSearchLimit() const;
    double getLastStepTime() const { return m_lastStepTime; }
    const Scenario& getScenario() const { return m_scenario; }
    Scenario& getScenario() { return m_scenario; }
    const CandidateManager& getCandidateManager() const { return m_manager; }
    const CandidateGenerator& getCandidateGenerator() const { return *m_generator; }
    bool invariant() const;

private:
    void armTimer() const;
    void throwIfNoCandidateLeft() const;
    double truncationTime() const;
    bool removeInconsistentCandidates(double t);
    void findNewConsistentCandidates(double t);
    bool testConsistencyAndUpdate(Candidate& candidate, double t);
    void replace(Candidate& failed, const VexoFilters::Inconsistency& inconsistency);
    void traceConflict(const Candidate& failed, double time) const;
    std::ostream* searchTrace();
    bool enoughCandidates() const;

    VexoSystemModel::SystemModel& m_model;
    VexoUtilities::Timeout m_timeout;
    CandidateManager m_manager;
    std::unique_ptr<CandidateGenerator> m_generator;
    double m_lastStepTime = BEFORE_FIRST_STEP;
    bool m_searchActive = false;
    std::unique_ptr<VexoFilters::Filter> m_filter;
    Scenario m_scenario;
    bool m_pauseAfterFailure;
    bool m_searchComplete = false;
    std::ostream m_nullTrace{nullptr};
    std::ostream* m_trace = &m_nullTrace;
    bool m_traceAllPredictions = false;
};

} // namespace VexoReasoningEngine

#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "model/DependencyGraph.h"
#include "reasoning/Candidate.h"
#include "reasoning/LazyCandidateGenerator.h"

namespace VexoFilters {
struct Inconsistency;
}

namespace VexoScenarioManager {
class Scenario;
}

namespace VexoSystemModel {
class Bindings;
class HybridState;
class Location;
class SystemModel;
} // namespace VexoSystemModel

namespace VexoReasoningEngine_Impl {
class CandidateManager;
}

namespace VexoReasoningEngine {

// Proposes the replacements of a failed candidate: the conflict behind its failure (from
// justifications or from the dependency graph) becomes one-step extensions, bounded by size,
// probability and how far back a new mode change may go, and handed to the manager lazily.
class CandidateGenerator {
public:
    using Candidate = VexoCandidate::Candidate;
    using ConflictSet = VexoReasoningEngine_Impl::LazyCandidateGenerator::ConflictSet;
    using HybridState = VexoSystemModel::HybridState;
    using Transition = VexoSystemModel::Transition;
    using TransitionList = std::vector<const Transition*>;

    CandidateGenerator(VexoReasoningEngine_Impl::CandidateManager& manager, const VexoSystemModel::SystemModel& model);
    ~CandidateGenerator();
    CandidateGenerator(const CandidateGenerator&) = delete;
    CandidateGenerator& operator=(const CandidateGenerator&) = delete;

    // Takes ownership; a different state held before is freed.
    void setInitialHybridState(const HybridState* state);
    const HybridState* getInitialHybridState() const { return m_initialState.get(); }
    void createNominalCandidate();
    void generatePotentialCandidates(Candidate& failed, const VexoFilters::Inconsistency& inconsistency,
                                     const VexoScenarioManager::Scenario& scenario,
                                     const VexoSystemModel::Bindings& bindings);
    // The earliest time at which a new mode change of `candidate` may be placed.
    double maxStartTime(double time, const Candidate& candidate, const VexoScenarioManager::Scenario& scenario) const;
    void reset(bool alsoInitialState);
    // Where to say what the search limits leave out of a conflict; null says nothing.
    void setTraceStream(std::ostream* trace) { m_trace = trace; }
    bool isPristine() const;

    // The extensions proposed for the last failed candidate.
    const ConflictSet& getConflictSet() const { return m_conflictSet; }
    bool invariant() const;

private:
    using Alternatives = std::function<TransitionList(double time, double threshold)>;
    using TransitionSet = std::set<const Transition*>;

    void traceLimit(const char* what, double value, const char* limits) const;
    void conflictFromJustifications(const Candidate& failed, const VexoFilters::Inconsistency& inconsistency,
                                    const VexoScenarioManager::Scenario& scenario,
                                    const VexoSystemModel::Bindings& bindings);
    void conflictFromDependencyGraph(const Candidate& failed, const VexoFilters::Inconsistency& inconsistency,
                                     const VexoScenarioManager::Scenario& scenario,
                                     const VexoSystemModel::Bindings& bindings);
    void expand(const Candidate& candidate, double time, const VexoScenarioManager::Scenario& scenario,
                const VexoSystemModel::Bindings& bindings, const Alternatives& alternatives);
    void prepareGuards(const Candidate& candidate, double time, const VexoScenarioManager::Scenario& scenario,
                       const VexoSystemModel::Bindings& bindings) const;
    static void addCommandedAlternatives(const VexoSystemModel::Location& location, double threshold,
                                         const VexoSystemModel::Bindings& bindings, TransitionList& found);
    static TransitionList siblings(const TransitionSet& conflict, double threshold,
                                   const VexoSystemModel::Bindings& bindings);
    static TransitionList primaryTransitions(const Candidate& candidate,
                                             const VexoSystemModel::DependencyGraph::LocationSet& locations,
                                             double time, double threshold, const VexoSystemModel::Bindings& bindings);
    const VexoSystemModel::DependencyGraph& completeDependencyGraph();

    VexoReasoningEngine_Impl::CandidateManager& m_manager;
    const VexoSystemModel::SystemModel& m_model;
    std::unique_ptr<const HybridState> m_initialState;
    std::unique_ptr<VexoSystemModel::DependencyGraph> m_completeGraph;
    ConflictSet m_conflictSet;
    std::ostream* m_trace = nullptr;
};

} // namespace VexoReasoningEngine

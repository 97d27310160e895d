#include "reasoning/CandidateGenerator.h"

#include <algorithm>
#include <stdexcept>

#include "filters/Inconsistency.h"
#include "loading/Parameters.h"
#include "loading/Scenario.h"
#include "loading/Telemetry.h"
#include "model/Bindings.h"
#include "model/Command.h"
#include "model/Constraint.h"
#include "model/HybridState.h"
#include "model/Location.h"
#include "model/SystemLocation.h"
#include "model/SystemModel.h"
#include "model/Transition.h"
#include "reasoning/CandidateManager.h"
#include "reasoning/TransitionIdentityLT.h"
#include "reasoning/ValueJustification.h"
#include "values/Tolerance.h"
#include "values/Value.h"

namespace VexoReasoningEngine {

using VexoParameters::Parameters;
using VexoReasoningEngine_Impl::LazyCandidateGenerator;
using VexoSystemModel::DependencyGraph;

namespace {

bool reaches(const VexoSystemModel::Transition& transition, double threshold) {
    return !VexoUtilities::isLess(transition.getProbability(), threshold);
}

} // namespace

CandidateGenerator::CandidateGenerator(VexoReasoningEngine_Impl::CandidateManager& manager,
                                       const VexoSystemModel::SystemModel& model)
    : m_manager(manager), m_model(model) {}

CandidateGenerator::~CandidateGenerator() = default;

void CandidateGenerator::setInitialHybridState(const HybridState* state) {
    if (state != m_initialState.get()) {
        m_initialState.reset(state);
    }
}

void CandidateGenerator::createNominalCandidate() {
    if (!m_initialState) {
        throw std::invalid_argument("CandidateGenerator::createNominalCandidate - no initial hybrid state");
    }
    m_manager.addPotentialCandidate(
        std::make_unique<Candidate>(Candidate::TransitionMap(), Candidate::NOT_YET_PROPAGATED_TIME, *m_initialState));
    m_manager.getNextCandidate();
}

void CandidateGenerator::generatePotentialCandidates(Candidate& failed, const VexoFilters::Inconsistency& inconsistency,
                                                     const VexoScenarioManager::Scenario& scenario,
                                                     const VexoSystemModel::Bindings& bindings) {
    const Parameters& parameters = Parameters::getInstance();
    m_conflictSet = ConflictSet(LazyCandidateGenerator::PriorityTransition());
    if (parameters.isUsingDependencyGraphs()) {
        conflictFromDependencyGraph(failed, inconsistency, scenario, bindings);
    } else {
        conflictFromJustifications(failed, inconsistency, scenario, bindings);
    }
    // A failed candidate is only a record from now on: its states serve its generator alone, and
    // without one nothing reaches them.
    if (m_conflictSet.empty()) {
        failed.discard();
        return;
    }
    failed.clearLatestValues();
    m_manager.addPotentialCandidate(std::make_unique<LazyCandidateGenerator>(
        failed, m_conflictSet, parameters.getNumberOfPotentialCandidateToGenerate()));
}

// Every assumption the failure rests on, up to the failure, is revised: a symptom that reaches an
// output through a state variable rests on the mode assumptions of the steps before the failure.
// At each time only the assumptions about the locations the components are in then can be revised.
void CandidateGenerator::conflictFromJustifications(const Candidate& failed,
                                                    const VexoFilters::Inconsistency& inconsistency,
                                                    const VexoScenarioManager::Scenario& scenario,
                                                    const VexoSystemModel::Bindings& bindings) {
    TransitionSet conflict;
    const auto collect = [&](const VexoJustification::Justification& justification) {
        for (const auto& assumption : justification.getAssumptions()) {
            if (!VexoUtilities::isGreater(assumption.first, inconsistency.time)) {
                conflict.insert(assumption.second);
            }
        }
    };
    if (inconsistency.failedConstraint != nullptr) {
        collect(bindings.getJustification(*inconsistency.failedConstraint));
    }
    for (const VexoSystemModel::Variable* variable : inconsistency.variables) {
        if (const VexoValue::Value* value = bindings.get(*variable)) {
            collect(value->getJustification());
        }
    }
    if (conflict.empty()) {
        return;
    }
    expand(failed, inconsistency.time, scenario, bindings, [&](double time, double threshold) {
        const HybridState* before = failed.getPreviousHybridState(time).first;
        if (before == nullptr) {
            return TransitionList();
        }
        TransitionSet held;
        for (const Transition* assumed : conflict) {
            if (before->getLocations().getLocation(assumed->getFrom().getComponent()) == &assumed->getFrom()) {
                held.insert(assumed);
            }
        }
        return siblings(held, threshold, bindings);
    });
}

void CandidateGenerator::conflictFromDependencyGraph(const Candidate& failed,
                                                     const VexoFilters::Inconsistency& inconsistency,
                                                     const VexoScenarioManager::Scenario& scenario,
                                                     const VexoSystemModel::Bindings& bindings) {
    const auto expandWith = [&](const DependencyGraph::LocationSet& locations) {
        expand(failed, inconsistency.time, scenario, bindings, [&](double time, double threshold) {
            return primaryTransitions(failed, locations, time, threshold, bindings);
        });
    };
    if (inconsistency.failedConstraint != nullptr) {
        expandWith(completeDependencyGraph().getLocationDependencies(*inconsistency.failedConstraint));
    }
    for (const VexoSystemModel::Variable* variable : inconsistency.variables) {
        expandWith(completeDependencyGraph().getLocationDependencies(*variable));
    }
}

void CandidateGenerator::expand(const Candidate& candidate, double time, const VexoScenarioManager::Scenario& scenario,
                                const VexoSystemModel::Bindings& bindings, const Alternatives& alternatives) {
    const Parameters& parameters = Parameters::getInstance();
    const double minimum = parameters.getMinimumCandidateProbability();
    if (candidate.size() >= parameters.getMaximumCandidateSize()) {
        traceLimit("nothing, the candidate's size is", double(candidate.size()), "maximumCandidateSize");
        return;
    }
    if (candidate.getProbability() < minimum) {
        traceLimit("nothing, the candidate's probability is", candidate.getProbability(),
                   "minimumCandidateProbability");
        return;
    }
    // Without a minimum every alternative qualifies, also for a candidate of probability 0, where the
    // quotient would be undefined.
    const double threshold = minimum > 0.0 ? minimum / candidate.getProbability() : 0.0;
    if (threshold > 0.0) {
        traceLimit("alternatives of probability below", threshold, "minimumCandidateProbability");
    }
    const double start = maxStartTime(time, candidate, scenario);
    if (start > 0.0) {
        traceLimit("mode changes before time", start,
                   "historyTime, commandsToBacktrackAcross, systemLocationChangesToBacktrackAcross");
    }
    // A start after the failure would make the range run backwards.
    if (VexoUtilities::isGreater(start, time)) {
        return;
    }
    for (auto moment = scenario.begin(start); moment != scenario.end(time); ++moment) {
        prepareGuards(candidate, moment->first, scenario, bindings);
        for (const Transition* alternative : alternatives(moment->first, threshold)) {
            // A change the candidate already holds would only fail to fire a second time.
            if (!candidate.hasTransition({moment->first, alternative})) {
                m_conflictSet.emplace(moment->first, alternative);
            }
        }
    }
}

void CandidateGenerator::traceLimit(const char* what, double value, const char* limits) const {
    if (m_trace != nullptr) {
        *m_trace << "   Pruned by a limit: " << what << " " << value << " (" << limits << ")\n";
    }
}

// Guards are evaluated as the filter evaluates them when it decides the mode changes at `time`: the
// commands and inputs reported then, and the autonomous values of the state before. The conflict was
// read from the bindings before they are overwritten here.
void CandidateGenerator::prepareGuards(const Candidate& candidate, double time,
                                       const VexoScenarioManager::Scenario& scenario,
                                       const VexoSystemModel::Bindings& bindings) const {
    const VexoScenarioManager::Telemetry* telemetry = scenario.getTelemetry(time);
    for (const VexoSystemModel::Command* command : m_model.getCommands()) {
        bindings.set(*command, telemetry != nullptr && telemetry->getCommands().count(command) != 0);
    }
    for (const VexoSystemModel::Variable* variable : m_model.getVariablePartition().autonomous) {
        bindings.initialize(*variable);
    }
    if (telemetry != nullptr) {
        for (const auto& input : telemetry->getInputValues()) {
            bindings.set(*input.first, *input.second);
        }
    }
    if (const HybridState* before = candidate.getPreviousHybridState(time).first) {
        before->restoreAutonomousValues(bindings);
    }
}

// A command or guard that enables several transitions of a component makes the most probable its
// nominal move (the one the filter takes); each other enabled transition is a fault at that time.
void CandidateGenerator::addCommandedAlternatives(const VexoSystemModel::Location& location, double threshold,
                                                  const VexoSystemModel::Bindings& bindings, TransitionList& found) {
    TransitionList enabled;
    const Transition* nominal = nullptr;
    for (const Transition* transition : location.getGuardedTransitions()) {
        if (!transition->getGuard()->isTrue(bindings)) {
            continue;
        }
        enabled.push_back(transition);
        if (nominal == nullptr || transition->getProbability() > nominal->getProbability()) {
            nominal = transition;
        }
    }
    for (const Transition* transition : enabled) {
        if (transition != nominal && reaches(*transition, threshold)) {
            found.push_back(transition);
        }
    }
}

// The conflict is walked in a run-stable order: when two of its transitions leave the same location,
// which of them is proposed depends on the order.
CandidateGenerator::TransitionList CandidateGenerator::siblings(const TransitionSet& conflict, double threshold,
                                                                const VexoSystemModel::Bindings& bindings) {
    const VexoReasoningEngine_Impl::TransitionIdentityLT identity;
    TransitionList ordered(conflict.begin(), conflict.end());
    std::sort(ordered.begin(), ordered.end(), identity);
    std::set<const Transition*, VexoReasoningEngine_Impl::TransitionIdentityLT> found(identity);
    for (const Transition* taken : ordered) {
        found.erase(taken);
        TransitionList others = taken->getFrom().getUnguardedTransitions();
        addCommandedAlternatives(taken->getFrom(), threshold, bindings, others);
        for (const Transition* other : others) {
            if (other != taken && reaches(*other, threshold)) {
                found.insert(other);
            }
        }
    }
    return TransitionList(found.begin(), found.end());
}

CandidateGenerator::TransitionList
CandidateGenerator::primaryTransitions(const Candidate& candidate,
                                       const VexoSystemModel::DependencyGraph::LocationSet& locations, double time,
                                       double threshold, const VexoSystemModel::Bindings& bindings) {
    TransitionList found;
    const HybridState* state = candidate.getPreviousHybridState(time).first;
    if (state == nullptr) {
        return found;
    }
    const VexoSystemModel::SystemLocation& system = state->getLocations();
    for (unsigned long component = 0; component < system.size(); ++component) {
        const VexoSystemModel::Location* location = system.getLocations()[component];
        if (location == nullptr || locations.count(location) == 0) {
            continue;
        }
        for (const Transition* alternative : location->getUnguardedTransitions()) {
            if (reaches(*alternative, threshold)) {
                found.push_back(alternative);
            }
        }
        addCommandedAlternatives(*location, threshold, bindings, found);
    }
    return found;
}

double CandidateGenerator::maxStartTime(double time, const Candidate& candidate,
                                        const VexoScenarioManager::Scenario& scenario) const {
    const Parameters& parameters = Parameters::getInstance();
    // Not bounded by the candidate's latest mode change: a fault that began earlier may be detected
    // after it. The manager's covered test keeps a set of changes reached both ways from a second test.
    double start = 0.0;
    if (parameters.getHistoryTime() != Parameters::UNLIMITED_HISTORY) {
        start = std::max(start, time - parameters.getHistoryTime());
    }
    start = std::max(start, scenario.getNthCommandTime(parameters.getBacktrackingCommandCount(), time));
    return std::max(start, candidate.getNthSystemLocationChangeTime(parameters.getBacktrackingLocationCount()));
}

const VexoSystemModel::DependencyGraph& CandidateGenerator::completeDependencyGraph() {
    if (!m_completeGraph) {
        DependencyGraph::ConstraintList constraints;
        m_model.getAllConstraints(constraints);
        m_completeGraph = std::make_unique<DependencyGraph>(constraints, m_model.getVariables());
    }
    return *m_completeGraph;
}

void CandidateGenerator::reset(bool alsoInitialState) {
    m_completeGraph.reset();
    m_conflictSet.clear();
    if (alsoInitialState) {
        m_initialState.reset();
    }
}

bool CandidateGenerator::isPristine() const { return !m_initialState && !m_completeGraph; }

bool CandidateGenerator::invariant() const {
    return (!m_initialState || m_initialState->invariant()) && (!m_completeGraph || m_completeGraph->invariant());
}

} // namespace VexoReasoningEngine

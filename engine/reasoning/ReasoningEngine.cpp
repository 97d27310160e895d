#include "reasoning/ReasoningEngine.h"

#include <sstream>
#include <stdexcept>
#include <vector>

#include "filters/Filter.h"
#include "filters/Inconsistency.h"
#include "loading/Parameters.h"
#include "model/Command.h"
#include "model/HybridState.h"
#include "model/NameService.h"
#include "model/SystemModel.h"
#include "model/Transition.h"
#include "model/Variable.h"
#include "reasoning/ConsistencyTester.h"
#include "values/Tolerance.h"
#include "values/Value.h"

namespace VexoReasoningEngine {

using VexoParameters::Parameters;
using VexoUtilities::Timeout;

ReasoningEngine::ReasoningEngine(VexoSystemModel::SystemModel& model, bool pauseAfterFailure)
    : m_model(model), m_manager(m_timeout), m_generator(std::make_unique<CandidateGenerator>(m_manager, model)),
      m_pauseAfterFailure(pauseAfterFailure) {
    m_generator->reset(true);
    Timeout::reset();
    m_manager.reset();
    // A new scenario holds time 0; a new engine starts with nothing reported.
    m_scenario.reset();
}

ReasoningEngine::~ReasoningEngine() { Timeout::clearSignalHandler(); }

void ReasoningEngine::setInitialHybridState(const VexoSystemModel::HybridState* state) {
    m_generator->setInitialHybridState(state);
}

void ReasoningEngine::reportCommand(double t, const VexoSystemModel::Command& command) {
    m_scenario.reportCommand(t, command);
}

bool ReasoningEngine::reportObservation(double t, const Variable& variable, const VexoValue::Value& value) {
    if (variable.isInput()) {
        m_scenario.reportInputVariableValue(t, variable, value.clone());
    }
    if (variable.isOutput()) {
        m_scenario.reportOutputVariableValue(t, variable, value.clone());
    }
    return variable.isInput() || variable.isOutput();
}

bool ReasoningEngine::resetState(double t, const Variable& variable, const VexoValue::Value& value) {
    if (!VexoSystemModel::SystemModel::findVariable(variable, m_model.getVariablePartition().states)) {
        return false;
    }
    m_scenario.reportStateVariableValue(t, variable, value.clone());
    return true;
}

bool ReasoningEngine::step(double t) {
    const bool sameTime = VexoUtilities::isEqual(t, m_lastStepTime);
    if ((m_searchComplete || enoughCandidates()) && sameTime) {
        return false;
    }
    m_scenario.assureTime(t);
    if (m_lastStepTime == BEFORE_FIRST_STEP) {
        m_generator->createNominalCandidate();
    }
    armTimer();
    throwIfNoCandidateLeft();
    if (!sameTime) {
        const double horizon = truncationTime();
        if (horizon > 0.0) {
            truncate(horizon);
        }
        m_lastStepTime = t;
    }
    const bool wasActive = m_searchActive;
    if (!removeInconsistentCandidates(t) && !m_searchActive) {
        Timeout::clearSignalHandler();
        return false;
    }
    m_searchActive = true;
    if (!wasActive && m_pauseAfterFailure) {
        return true;
    }
    if (!enoughCandidates()) {
        findNewConsistentCandidates(t);
    }
    Timeout::clearSignalHandler();
    return false;
}

// An unbounded generation time arms no timer.
void ReasoningEngine::armTimer() const {
    Timeout::setTimeout(false);
    const Parameters::Count milliseconds = Parameters::getInstance().getMaximumCandidateGenerationTime();
    if (milliseconds == Parameters::UNBOUNDED_CANDIDATE_GENERATION_TIME) {
        Timeout::clearSignalHandler();
    } else {
        Timeout::setSignalHandler(milliseconds / 1000, (milliseconds % 1000) * 1000);
    }
}

// The timer is disarmed first: the engine stays usable after the error.
void ReasoningEngine::throwIfNoCandidateLeft() const {
    if (!m_manager.getCurrentCandidates().empty() || !m_manager.getPotentialQueue().empty()) {
        return;
    }
    Timeout::clearSignalHandler();
    if (Timeout::isTimedOut()) {
        throw std::runtime_error("No Candidates could be found before timing out");
    }
    throw std::runtime_error("The Candidate set is empty and no more Candidates can be generated");
}

double ReasoningEngine::truncationTime() const {
    if (m_lastStepTime == BEFORE_FIRST_STEP) {
        return 0.0;
    }
    const Parameters& parameters = Parameters::getInstance();
    double horizon =
        std::max(0.0, m_scenario.getNthCommandTime(parameters.getBacktrackingCommandCount(), m_lastStepTime));
    if (parameters.getHistoryTime() != Parameters::UNLIMITED_HISTORY) {
        horizon = std::max(horizon, m_lastStepTime - parameters.getHistoryTime());
    }
    return horizon;
}

bool ReasoningEngine::removeInconsistentCandidates(double t) {
    std::vector<Candidate*> snapshot;
    for (const auto& candidate : m_manager.getCurrentCandidates()) {
        snapshot.push_back(candidate.get());
    }
    bool removed = false;
    for (Candidate* candidate : snapshot) {
        if (Timeout::isTimedOut()) {
            break;
        }
        removed = testConsistencyAndUpdate(*candidate, t) || removed;
    }
    return removed;
}

void ReasoningEngine::findNewConsistentCandidates(double t) {
    m_searchComplete = false;
    const Parameters& parameters = Parameters::getInstance();
    const Parameters::Count toTry = parameters.getMaximumCandidatesToTry();
    if (!enoughCandidates() && toTry != 0 && !Timeout::isTimedOut()) {
        for (Parameters::Count tried = 0;;) {
            // Once enough fault sets are held, the search ends, or goes on only with other onset
            // times of those sets while they come next, to tell every onset time that fits: each
            // one kept is tracked from then on, which costs time and memory on long scenarios.
            const bool enough = enoughCandidates();
            if (enough && !parameters.isOnsetInterval()) {
                break;
            }
            Candidate* candidate = m_manager.getNextCandidate(enough);
            if (candidate == nullptr) {
                m_searchComplete = true;
                break;
            }
            testConsistencyAndUpdate(*candidate, t);
            if (++tried >= toTry || Timeout::isTimedOut()) {
                break;
            }
        }
    }
    if (enoughCandidates()) {
        m_searchComplete = true;
    }
    throwIfNoCandidateLeft();
}

bool ReasoningEngine::testConsistencyAndUpdate(Candidate& candidate, double t) {
    const Parameters& parameters = Parameters::getInstance();
    VexoReasoningEngine_Impl::ConsistencyTester tester(getFilter(), m_scenario, m_model.getVariablePartition().outputs,
                                                       parameters.isUsingDependencyGraphs(), *m_trace,
                                                       m_traceAllPredictions);
    const auto inconsistency = tester.testConsistency(candidate, t, m_model.getVariables(), m_model.getBindings());
    if (!inconsistency) {
        return false;
    }
    candidate.incrementNumberOfInconsistencies();
    if (candidate.getNumberOfInconsistencies() < parameters.getNumberOfConsistencyChecks()) {
        return false;
    }
    replace(candidate, *inconsistency);
    m_manager.removeCandidate(candidate);
    return true;
}

// The conflict comes first in the trace, then what became of it: what the search limits left out,
// the candidate queued and those skipped as covered.
void ReasoningEngine::replace(Candidate& failed, const VexoFilters::Inconsistency& inconsistency) {
    std::ostringstream madeOfIt;
    std::ostream* trace = searchTrace();
    if (trace != nullptr) {
        m_generator->setTraceStream(&madeOfIt);
        m_manager.setTraceStream(&madeOfIt);
    }
    m_generator->generatePotentialCandidates(failed, inconsistency, m_scenario, m_model.getBindings());
    traceConflict(failed, inconsistency.time);
    *m_trace << madeOfIt.str();
    m_generator->setTraceStream(trace);
    m_manager.setTraceStream(trace);
}

void ReasoningEngine::setTraceStream(std::ostream& trace) {
    m_trace = &trace;
    m_generator->setTraceStream(searchTrace());
    m_manager.setTraceStream(searchTrace());
}

// Null while the trace is discarded, so that the search does not print what nobody reads.
std::ostream* ReasoningEngine::searchTrace() { return m_trace == &m_nullTrace ? nullptr : m_trace; }

// The mode changes proposed in place of a failed candidate, so that a search that ends empty can
// be followed in the trace.
void ReasoningEngine::traceConflict(const Candidate& failed, double time) const {
    const VexoSystemModel::NameService& names = VexoSystemModel::NameService::getInstance();
    *m_trace << "   Conflict of ";
    failed.print(*m_trace);
    *m_trace << " at " << time << ":";
    for (const auto& change : m_generator->getConflictSet()) {
        *m_trace << " [ " << change.first << " " << names.getName(change.second->getFrom()) << " -> "
                 << names.getName(change.second->getTo()) << "]";
    }
    *m_trace << '\n';
}

// Candidates that differ only in when their faults began are one answer, so they fill one place.
bool ReasoningEngine::enoughCandidates() const {
    return m_manager.countCurrentFaultSets() >= Parameters::getInstance().getMaximumCandidateCount();
}

VexoFilters::Filter& ReasoningEngine::getFilter() {
    if (!m_filter) {
        m_filter = VexoFilters::Filter::createInstance(Parameters::getInstance().getFilterType(), m_model);
    }
    return *m_filter;
}

void ReasoningEngine::truncate(double horizon) {
    m_manager.truncate(horizon);
    m_scenario.truncate(horizon);
}

// Search complete is cleared too: left over from an earlier run it would end the first search of the
// next run, at the time of its first failure, before anything was tried.
void ReasoningEngine::reset(bool alsoInitialState) {
    m_generator->reset(alsoInitialState);
    resetScenario();
}

void ReasoningEngine::resetScenario() {
    m_searchActive = false;
    m_searchComplete = false;
    m_lastStepTime = BEFORE_FIRST_STEP;
    m_filter.reset();
    m_scenario.reset();
    Timeout::reset();
    m_manager.reset();
}

bool ReasoningEngine::isFaultless() const {
    const auto& current = m_manager.getCurrentCandidates();
    return current.size() == 1 && (*current.begin())->size() == 0;
}

// A search that neither ran out of candidates nor found enough of them stopped at its count of
// candidates to try, unless the timer went off during the step.
ReasoningEngine::SearchLimit ReasoningEngine::getSearchLimit() const {
    if (Timeout::isTimedOut()) {
        return SearchLimit::GENERATION_TIME;
    }
    if (!m_searchActive || m_searchComplete || enoughCandidates()) {
        return SearchLimit::NONE;
    }
    return SearchLimit::CANDIDATES_TO_TRY;
}

bool ReasoningEngine::isInitialized() const { return m_generator->getInitialHybridState() != nullptr; }

bool ReasoningEngine::hasBeenRun() const { return m_lastStepTime != BEFORE_FIRST_STEP || !m_scenario.empty(); }

bool ReasoningEngine::isPristine() const {
    return m_generator->isPristine() && m_lastStepTime == BEFORE_FIRST_STEP && !m_searchActive && !m_filter &&
           m_scenario.empty() && !Timeout::isTimedOut();
}

bool ReasoningEngine::invariant() const {
    return m_generator != nullptr && m_trace != nullptr &&
           (m_lastStepTime == BEFORE_FIRST_STEP || m_lastStepTime >= 0.0) && m_manager.invariant();
}

} // namespace VexoReasoningEngine

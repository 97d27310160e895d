/*
 * Fronts the reasoning engine for clients. It owns the system model, the engine and a scenario
 * reader, and moves through phases: load a model, then a harness that initializes the engine, then
 * optionally a scenario, then step. Each public call checks the phases it needs and throws
 * otherwise. step and run feed telemetry from the reader to the engine and step it at each
 * scenario time up to the one asked for. They keep the current and requested step times, so
 * continueStep can resume a search stopped early. getDiagnosis packages the engine's current
 * candidates, with the input values at the last step, into a client-owned Diagnosis.
 */
#include "api/Vexo.h"

#include <sstream>
#include <stdexcept>

#include "api/CandidatePackager.h"
#include "api/Tracing.h"
#include "filters/StateSpaceCheck.h"
#include "loading/ConstraintParserState.h"
#include "loading/Parameters.h"
#include "loading/Reader.h"
#include "loading/Scenario.h"
#include "loading/ScenarioReader.h"
#include "loading/Telemetry.h"
#include "model/HybridState.h"
#include "model/NameService.h"
#include "model/SystemModel.h"
#include "reasoning/ReasoningEngine.h"
#include "values/OperatorNode.h"
#include "values/Tolerance.h"
#include "values/Value.h"
#include "values/ValueCreator.h"

namespace VexoAPI {

namespace {

// Shorthand for the process-wide parameters singleton, which the constructor and resetAll reset
// and the destructor destroys.
VexoParameters::Parameters& parameters() { return VexoParameters::Parameters::getInstance(); }

// "{FROM -> TO at T, ...}", or "{no fault}" for the nominal candidate.
std::string modeChanges(const FaultCandidate& candidate) {
    // Example: faults A -> B at 2 and C -> D at 5 give {A -> B at 2, C -> D at 5}.
    std::ostringstream text;
    text << "{";
    for (unsigned long i = 0; i < candidate.size(); ++i) {
        const Fault& fault = *candidate[i];
        text << (i == 0 ? "" : ", ") << fault.getFromLocationName() << " -> " << fault.getToLocationName() << " at "
             << fault.getTime();
    }
    text << (candidate.size() == 0 ? "no fault}" : "}");
    return text.str();
}

} // namespace

// A null model makes a new one, owned like a given one. The engine is built on the model just
// stored.
Vexo::Vexo(VexoSystemModel::SystemModel* model, bool pauseAfterFailure)
    : m_model(model != nullptr ? model : new VexoSystemModel::SystemModel),
      m_engine(std::make_unique<VexoReasoningEngine::ReasoningEngine>(*m_model, pauseAfterFailure)),
      m_pauseAfterFailure(pauseAfterFailure) {
    // Parameters and tracing are process-wide and go back to defaults here, so settings made
    // through an earlier instance do not carry over. Operator nodes are then pointed at this
    // model.
    parameters().reset();
    Tracing::reset();
    VexoLoaders_Impl::initializeParsing();
    VexoExpressionTreeNodes::OperatorNode::setSystemModel(m_model.get());
}

Vexo::~Vexo() {
    // The reader reads into the engine's scenario and the engine works on the model.
    m_scenarioReader.reset();
    m_engine.reset();
    m_model.reset();
    // The parameters singleton is destroyed last, after the objects torn down above.
    VexoParameters::Parameters::destroy();
}

// NO_STEP_TIME on both marks that no step has run. timesForStep relies on it to add time 0, and
// isPristine checks it.
void Vexo::forgetSteps() {
    m_currentStepTime = NO_STEP_TIME;
    m_requestedStepTime = NO_STEP_TIME;
}

// Tears down the reader before the engine and the model, as the destructor does, then clears
// parameters, step times and parsing state so that a new model can be loaded. The output streams
// are kept.
void Vexo::resetAll() {
    m_scenarioReader.reset();
    m_engine->reset(true);
    m_model->reset();
    parameters().reset();
    forgetSteps();
    VexoLoaders_Impl::initializeParsing();
}

void Vexo::resetScenario() {
    // Does nothing before a harness is loaded or before the engine has run. Otherwise the engine's
    // scenario goes, and so does the reader that fills it; model and harness stay.
    if (!m_engine->isInitialized() || !m_engine->hasBeenRun()) {
        return;
    }
    m_engine->resetScenario();
    m_scenarioReader.reset();
    forgetSteps();
}

void Vexo::setOutputStream(std::ostream& stream) { Tracing::setTraceOutputStream(stream); }

void Vexo::setErrorStream(std::ostream& stream) { Tracing::setErrorOutputStream(stream); }

void Vexo::setOutputStream(const std::string& name) { Tracing::setTraceOutputStream(name); }

void Vexo::setErrorStream(const std::string& name) { Tracing::setErrorOutputStream(name); }

void Vexo::setTraceAllPredictions(bool all) { Tracing::setTraceAllPredictions(all); }

void Vexo::loadModel(const std::string& fileName) {
    // Only a pristine model can be loaded into; a second model needs resetAll first.
    if (!m_model->isPristine()) {
        throw std::runtime_error("A model has already been loaded. Cannot load another model from '" + fileName +
                                 "' without resetting first.");
    }
    Tracing::getTraceOutputStream() << "Loading Model: " << fileName << "\n";
    VexoReaders::Reader reader;
    if (!reader.readModel(*m_model, fileName)) {
        throw std::runtime_error(reader.getErrorMessage());
    }
}

// Shared by both ways of giving the initial state: a model must be loaded, and the engine must not
// have an initial state yet.
void Vexo::initializationPrecondition() const {
    if (m_model->isPristine()) {
        throw std::runtime_error("Cannot load harness before loading model.");
    }
    if (m_engine->isInitialized()) {
        throw std::runtime_error("The model is already initialized.");
    }
}

void Vexo::loadHarness(const std::string& fileName) {
    initializationPrecondition();
    Tracing::getTraceOutputStream() << "Loading Harness: " << fileName << "\n";
    VexoReaders::Reader reader;
    // The reader returns an owned state, or null on failure. Ownership passes to the engine only
    // after the state-space check, so a throw from the check still frees the state.
    std::unique_ptr<VexoSystemModel::HybridState> state(reader.initializeModel(*m_model, fileName));
    if (!state) {
        throw std::runtime_error(reader.getErrorMessage());
    }
    VexoFilters_Impl::StateSpaceCheck::checkForRun(*m_model, state->getLocations());
    m_engine->setInitialHybridState(state.release());
}

void Vexo::setInitialHybridState(const VexoSystemModel::HybridState& state) {
    initializationPrecondition();
    if (!state.isValid(*m_model)) {
        throw std::runtime_error("Invalid initial hybrid state");
    }
    // The engine gets its own copy, so the caller keeps its state.
    m_engine->setInitialHybridState(new VexoSystemModel::HybridState(state));
}

void Vexo::loadScenario(const std::string& fileName) {
    if (m_model->isPristine()) {
        throw std::runtime_error("Cannot load scenario before loading model.");
    }
    if (!m_engine->isInitialized()) {
        throw std::runtime_error("Cannot load scenario before loading harness.");
    }
    // Only one scenario at a time; resetScenario or resetAll clears it.
    if (m_scenarioReader) {
        throw std::runtime_error("A scenario has already been specified.");
    }
    Tracing::getTraceOutputStream() << "Loading Scenario: " << fileName << "\n";
    VexoReaders::Reader reader;
    m_scenarioReader.reset(reader.createScenarioReader(fileName, m_engine->getScenario()));
    if (!m_scenarioReader) {
        throw std::runtime_error(reader.getErrorMessage());
    }
}

// A negative time is rejected before the phase checks, so that error wins over a missing model or
// harness.
void Vexo::requireStepTime(double time, const std::string& what) const {
    if (time < 0.0) {
        throw std::invalid_argument("Cannot " + what + " for negative time step.");
    }
    requireModelAndHarness(what);
}

void Vexo::requireModelAndHarness(const std::string& what) const {
    if (m_model->isPristine()) {
        throw std::runtime_error("Cannot " + what + " before loading model.");
    }
    if (!m_engine->isInitialized()) {
        throw std::runtime_error("Cannot " + what + " before loading harness.");
    }
}

void Vexo::reportCommand(double time, const std::string& command) {
    requireStepTime(time, "report command");
    const VexoSystemModel::Command* found =
        VexoSystemModel::NameService::getInstance().findCommand(command, true, nullptr);
    if (found == nullptr) {
        throw std::runtime_error("Unknown Command: " + command);
    }
    m_engine->reportCommand(time, *found);
}

const VexoSystemModel::Variable& Vexo::findVariable(const std::string& name) const {
    const VexoSystemModel::Variable* found =
        VexoSystemModel::NameService::getInstance().findVariable(name, true, nullptr);
    if (found == nullptr) {
        throw std::runtime_error("Unknown Variable: " + name);
    }
    return *found;
}

void Vexo::reportObservation(double time, const std::string& variable, const std::string& value) {
    requireStepTime(time, "report observation");
    reportValue(time, variable, value, false);
}

void Vexo::resetState(double time, const std::string& variable, const std::string& value) {
    requireStepTime(time, "reset state");
    reportValue(time, variable, value, true);
}

// An unknown variable throws before the try and so carries no prefix. Any other failure, from
// parsing the text or from the engine, is rethrown with the observation prefix, even for a state
// reset.
void Vexo::reportValue(double time, const std::string& name, const std::string& text, bool asState) {
    const VexoSystemModel::Variable& variable = findVariable(name);
    try {
        std::unique_ptr<VexoValue::Value> value(
            VexoValue::ValueCreator::createValue(text, variable.getType(), variable.getDomain()));
        if (!value) {
            throw std::runtime_error("Variable " + name + " has a type no value can be made for");
        }
        if (asState) {
            m_engine->resetState(time, variable, *value);
        } else {
            m_engine->reportObservation(time, variable, *value);
        }
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("When reporting Observation: ") + e.what());
    }
}

void Vexo::verifyParameters() const {
    if (!parameters().isCandidateGenerationBounded()) {
        throw std::runtime_error("All parameters that can limit the candidate search are unbounded, so the search "
                                 "for candidates might never stop.");
    }
}

// Example: a first step to 5 with scenario times 3 and 7 feeds the reader's telemetry for 5, then
// steps the engine at 0, 3 and 5. It stops early if a step reports a failure and pausing is on.
bool Vexo::step(double time, unsigned generationTime) {
    if (time < 0.0) {
        throw std::invalid_argument("Cannot step for negative time step.");
    }
    if (m_model->isPristine()) {
        throw std::runtime_error("Cannot run without loading a model.");
    }
    if (!m_engine->isInitialized()) {
        throw std::runtime_error("Cannot run without loading a harness.");
    }
    // Compared with the requested time, so stepping again to the same time is allowed, as
    // continueStep does.
    if (time < m_requestedStepTime) {
        throw std::runtime_error("Trying to step through a past time step.");
    }
    verifyParameters();
    m_requestedStepTime = time;
    // The generation-time limit is set on every call, falling back to the default when the caller
    // gave none.
    parameters().setMaximumCandidateGenerationTime(generationTime == UNSPECIFIED_CANDIDATE_GENERATION_TIME
                                                       ? parameters().getDefaultCandidateGenerationTime()
                                                       : generationTime);
    if (m_scenarioReader && m_scenarioReader->hasMoreTelemetry()) {
        m_scenarioReader->getTelemetry(time);
    }
    // The set is ordered, so the engine steps in increasing time.
    for (double t : timesForStep(time)) {
        // Set before stepping, so a throw leaves it at the time that failed.
        m_currentStepTime = t;
        if (stepEngine(t) && m_pauseAfterFailure) {
            return true;
        }
    }
    return false;
}

// An engine left without candidates says why; the time and the candidates it gave up last tell
// the modeller where to look.
bool Vexo::stepEngine(double time) {
    // The streams may have been changed since the last step.
    m_engine->setTraceStream(Tracing::getTraceOutputStream());
    m_engine->setTraceAllPredictions(Tracing::isTraceAllPredictions());
    try {
        return m_engine->step(time);
    } catch (const std::runtime_error& e) {
        const auto& manager = m_engine->getCandidateManager();
        // Only an engine left with neither current nor queued candidates gets the enriched
        // message; any other error is rethrown unchanged.
        if (!manager.getCurrentCandidates().empty() || !manager.getPotentialQueue().empty()) {
            throw;
        }
        std::ostringstream message;
        message << e.what() << " at time " << time << ". The last candidates tried: " << lastCandidatesTried();
        throw std::runtime_error(message.str());
    }
}

// The newest of the removed candidates, in the order they were made; each as its mode changes.
std::string Vexo::lastCandidatesTried() const {
    // Example: with removed candidates r1 to r5, the loop visits r5, r4 and r3 and inserts each at
    // the front, giving r3, r4, r5.
    constexpr unsigned long SHOWN = 3;
    const auto& removed = m_engine->getCandidateManager().getRemovedCandidates();
    VexoAPI_Impl::CandidatePackager::CandidateList newest;
    for (auto it = removed.rbegin(); it != removed.rend() && newest.size() < SHOWN; ++it) {
        newest.insert(newest.begin(), it->get());
    }
    std::string text;
    for (const FaultCandidate& candidate :
         VexoAPI_Impl::CandidatePackager::getFaultCandidates(newest, m_engine->getLastStepTime())) {
        text += (text.empty() ? "" : ", ") + modeChanges(candidate);
    }
    // With no removed candidates the text reads none.
    return newest.empty() ? "none" : text;
}

bool Vexo::searchDoneAtCurrentTime() const {
    const auto count = parameters().getMaximumCandidateCount();
    // Done when the engine finished its search, or when a bounded candidate count is reached by
    // the number of distinct fault sets rather than by raw candidates.
    return m_engine->isSearchComplete() || (count != VexoParameters::Parameters::UNBOUNDED_CANDIDATE_COUNT &&
                                            m_engine->getCandidateManager().countCurrentFaultSets() >= count);
}

std::set<double> Vexo::timesForStep(double time) const {
    std::set<double> times;
    // The very first step always includes time 0.
    if (m_currentStepTime == NO_STEP_TIME) {
        times.insert(0.0);
    }
    times.insert(time);
    for (const auto& entry : m_engine->getScenario()) {
        // Takes scenario times beyond the current step by more than the tolerance and not past the
        // target plus the tolerance. Example: current time 2, target 5 and scenario times 1, 3 and
        // 7 add only 3, next to the 5 inserted above.
        if (VexoUtilities::isGreater(entry.first, m_currentStepTime) &&
            entry.first <= time + VexoUtilities::TOLERANCE) {
            times.insert(entry.first);
        }
    }
    // An unfinished search at the current time is resumed first.
    if (m_currentStepTime != NO_STEP_TIME && !searchDoneAtCurrentTime()) {
        times.insert(m_currentStepTime);
    }
    return times;
}

bool Vexo::continueStep(unsigned generationTime) {
    if (m_currentStepTime == NO_STEP_TIME) {
        throw std::runtime_error("continueStep() cannot be called before calling step() at least once.");
    }
    // Returns without stepping when the last step reached the requested time and its search is
    // done. Otherwise it steps again to the requested time, and timesForStep puts the unfinished
    // current time back in.
    if (m_currentStepTime == m_requestedStepTime && searchDoneAtCurrentTime()) {
        return false;
    }
    return step(m_requestedStepTime, generationTime);
}

bool Vexo::run() {
    return run([](double) {});
}

// Steps through the whole scenario in one pass, calling afterStep with each time stepped. Unlike
// step, it ignores pausing after a failure and returns true.
bool Vexo::run(const std::function<void(double)>& afterStep) {
    if (m_model->isPristine()) {
        throw std::runtime_error("Cannot run without loading a model.");
    }
    if (!m_engine->isInitialized()) {
        throw std::runtime_error("Cannot run without loading a harness.");
    }
    if (!m_scenarioReader) {
        throw std::runtime_error("Cannot run without loading a scenario.");
    }
    verifyParameters();
    if (!m_scenarioReader->hasMoreTelemetry()) {
        throw std::runtime_error("The scenario holds no time: it has no OBSERVE, COMMAND, RESET or STEP line");
    }
    double t = 0.0;
    double overshoot = 0.0;
    // The reader reads one time ahead; once it is exhausted, the data read ahead still needs its step.
    for (bool more = m_scenarioReader->hasMoreTelemetry(); more || VexoUtilities::isGreater(overshoot, 0.0);
         more = more && m_scenarioReader->hasMoreTelemetry()) {
        // Loads the data for t and returns the gap to the next time: scenario times 0, 2 and 5
        // make t take 0, 2 and 5.
        overshoot = m_scenarioReader->getTelemetry(t);
        stepEngine(t);
        m_currentStepTime = t;
        m_requestedStepTime = t;
        afterStep(t);
        t += overshoot;
        // The reader was already exhausted, so this pass stepped the time read ahead, and the loop
        // ends.
        if (!more) {
            break;
        }
    }
    traceCandidates(Tracing::getTraceOutputStream());
    return true;
}

std::unique_ptr<Diagnosis> Vexo::getDiagnosis() const {
    // The engine's last step time stays negative until a step has run.
    if (m_engine->getLastStepTime() < 0.0) {
        throw std::runtime_error("Cannot call getDiagnosis without stepping through at least one time step.");
    }
    VexoAPI_Impl::CandidatePackager::CandidateList candidates;
    for (const auto& candidate : m_engine->getCandidateManager().getCurrentCandidates()) {
        candidates.push_back(candidate.get());
    }
    // The raw pointers are borrowed only while packaging; the returned Diagnosis holds copies.
    return VexoAPI_Impl::CandidatePackager::getDiagnosis(candidates, m_engine->getLastStepTime(),
                                                         m_engine->isFaultless(), inputValues());
}

// Every input, unknown when the scenario gave it no value at the diagnosis time.
FaultCandidate::TypedValues Vexo::inputValues() const {
    // Null when the scenario has no telemetry at that time, and then every input is unknown.
    const VexoScenarioManager::Telemetry* given = m_engine->getScenario().getTelemetry(m_engine->getLastStepTime());
    FaultCandidate::TypedValues values;
    for (const VexoSystemModel::Variable* input : m_model->getVariablePartition().inputs) {
        const VexoValue::Value* value = nullptr;
        if (given != nullptr) {
            const auto found = given->getInputValues().find(input);
            value = found == given->getInputValues().end() ? nullptr : found->second.get();
        }
        // Keyed by name; if two inputs had the same name, emplace would keep the first.
        values.emplace(VexoSystemModel::NameService::getInstance().getName(*input), VariableValue::of(value));
    }
    return values;
}

bool Vexo::allProcessingDone() const { return searchDoneAtCurrentTime(); }

bool Vexo::isFaultless() const { return m_engine->isFaultless(); }

bool Vexo::isRunning() const { return m_engine->hasBeenRun(); }

bool Vexo::isPristine() const {
    return m_model->isPristine() && m_engine->isPristine() && !m_scenarioReader && m_currentStepTime == NO_STEP_TIME &&
           m_requestedStepTime == NO_STEP_TIME;
}

double Vexo::getCurrentTimeStep() const { return m_engine->getLastStepTime(); }

// Phase 0: no model; 1: a model without a harness; 2: a harness loaded but not run; 3: run.
int Vexo::getPhase() const {
    if (m_model->isPristine()) {
        return 0;
    }
    if (!m_engine->isInitialized()) {
        return 1;
    }
    return m_engine->hasBeenRun() ? 3 : 2;
}

unsigned long Vexo::getTestedCandidateCount() const {
    const auto& manager = m_engine->getCandidateManager();
    // Counts candidates still held and candidates removed; queued ones are left out.
    return manager.getCurrentCandidates().size() + manager.getRemovedCandidates().size();
}

std::string Vexo::getSearchLimit() const {
    // Names the parameter that stopped the last search; returns an empty string when no listed
    // limit stopped it.
    switch (m_engine->getSearchLimit()) {
    case VexoReasoningEngine::ReasoningEngine::SearchLimit::CANDIDATES_TO_TRY:
        return "maximumCandidatesToTry";
    case VexoReasoningEngine::ReasoningEngine::SearchLimit::GENERATION_TIME:
        return "maximumCandidateGenerationTime";
    default:
        return "";
    }
}

void Vexo::traceCandidates(std::ostream& out) const {
    out << "Candidates...\n";
    // A faultless engine prints only this note and none of its candidates.
    if (m_engine->isFaultless()) {
        out << "No Unknown Events (Faults) detected.\n";
        return;
    }
    for (const auto& candidate : m_engine->getCandidateManager().getCurrentCandidates()) {
        out << *candidate;
    }
}

// The current step time may exceed the requested one only within the tolerance.
bool Vexo::invariant() const {
    return m_model && m_engine && m_engine->invariant() && Tracing::invariant() &&
           m_currentStepTime <= m_requestedStepTime + VexoUtilities::TOLERANCE;
}

} // namespace VexoAPI

#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>

#include "api/Diagnosis.h"

namespace VexoReaders {
class ScenarioReader;
}

namespace VexoReasoningEngine {
class ReasoningEngine;
}

namespace VexoSystemModel {
class HybridState;
class SystemModel;
class Variable;
} // namespace VexoSystemModel

namespace VexoAPI {

// The one object a client drives the engine through: load a model, a harness and optionally a
// scenario, report commands and observations, step in time and take diagnoses. It enforces the
// order of these calls. One facade in use per process: the engine's name service, parameters and
// streams are process-wide.
class Vexo {
public:
    static constexpr unsigned UNSPECIFIED_CANDIDATE_GENERATION_TIME = 0;
    static constexpr double NO_STEP_TIME = -5.0;

    // Takes ownership of the model; an empty one is made when none is given.
    explicit Vexo(VexoSystemModel::SystemModel* model = nullptr, bool pauseAfterFailure = false);
    ~Vexo();
    Vexo(const Vexo&) = delete;
    Vexo& operator=(const Vexo&) = delete;

    void resetAll();
    void resetScenario();

    void setOutputStream(std::ostream& stream);
    void setErrorStream(std::ostream& stream);
    void setOutputStream(const std::string& name);
    void setErrorStream(const std::string& name);
    void setTraceAllPredictions(bool all);

    void loadModel(const std::string& fileName);
    void loadHarness(const std::string& fileName);
    void setInitialHybridState(const VexoSystemModel::HybridState& state);
    // An empty name reads the scenario from standard input.
    void loadScenario(const std::string& fileName);

    void reportCommand(double time, const std::string& command);
    void reportObservation(double time, const std::string& variable, const std::string& value);
    void resetState(double time, const std::string& variable, const std::string& value);

    bool step(double time, unsigned generationTime = UNSPECIFIED_CANDIDATE_GENERATION_TIME);
    bool continueStep(unsigned generationTime = UNSPECIFIED_CANDIDATE_GENERATION_TIME);
    std::set<double> timesForStep(double time) const;
    bool run();
    // As run(), calling afterStep with each scenario time once the engine has stepped to it.
    bool run(const std::function<void(double)>& afterStep);
    void verifyParameters() const;

    std::unique_ptr<Diagnosis> getDiagnosis() const;
    bool allProcessingDone() const;
    bool isFaultless() const;
    bool isRunning() const;
    bool isPristine() const;
    double getCurrentTimeStep() const;
    int getPhase() const;
    // Candidates tested so far in this scenario: those still current and those found wanting.
    unsigned long getTestedCandidateCount() const;
    // The run parameter whose limit stopped the last step's search ("maximumCandidatesToTry" or
    // "maximumCandidateGenerationTime"), or "" when the search ran to its end.
    std::string getSearchLimit() const;
    void traceCandidates(std::ostream& out) const;
    bool invariant() const;
    void initializationPrecondition() const;
    void initializationPostcondition() const {}

private:
    void requireModelAndHarness(const std::string& what) const;
    void requireStepTime(double time, const std::string& what) const;
    const VexoSystemModel::Variable& findVariable(const std::string& name) const;
    void reportValue(double time, const std::string& variable, const std::string& value, bool asState);
    bool stepEngine(double time);
    std::string lastCandidatesTried() const;
    FaultCandidate::TypedValues inputValues() const;
    bool searchDoneAtCurrentTime() const;
    void forgetSteps();

    std::unique_ptr<VexoSystemModel::SystemModel> m_model;
    std::unique_ptr<VexoReasoningEngine::ReasoningEngine> m_engine;
    std::unique_ptr<VexoReaders::ScenarioReader> m_scenarioReader;
    double m_currentStepTime = NO_STEP_TIME;
    double m_requestedStepTime = NO_STEP_TIME;
    bool m_pauseAfterFailure;
};

} // namespace VexoAPI

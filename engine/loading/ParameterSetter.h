/*
 * Declares the static entry points for harness Parameter lines. dispatchOnParameterName picks a
 * setter by name, and each setter parses its value text. Every member is static, so no object is
 * made; the values land in the Parameters singleton.
 */
#pragma once

#include <string>

namespace VexoSystemModel {
class SystemModel;
}

namespace VexoParameters {

// Turns a harness "Parameter" line into a change of the run parameters.
// Refused values throw std::runtime_error with the harness message.
class ParameterSetter {
public:
    // The model is passed only for the FilterType checks. The other setters take the value alone,
    // which lets them share one function-pointer type in the dispatch table.
    static void dispatchOnParameterName(const std::string& name, const std::string& value,
                                        const VexoSystemModel::SystemModel& model);

    static void setMaximumCandidateCount(const std::string& value);
    static void setMaximumCandidateGenerationTime(const std::string& value);
    static void setMaximumCandidateSize(const std::string& value);
    static void setMinimumCandidateProbability(const std::string& value);
    static void setMaximumCandidatesToTry(const std::string& value);
    static void setNumberOfPotentialCandidatesToGenerate(const std::string& value);
    static void setNumberOfConsistencyChecks(const std::string& value);
    // Needs the model to check its variables and constraints before storing any filter other than
    // CONSTRAINT_SYSTEM.
    static void setFilterType(const std::string& value, const VexoSystemModel::SystemModel& model);
    static void setHistoryTime(const std::string& value);
    // Accepts and ignores its value, as setUseObservations does.
    static void setNoisePresent(const std::string& value);
    static void setUseObservations(const std::string& value);
    static void setPreferNewerCandidates(const std::string& value);
    static void setGenerateUniqueCandidates(const std::string& value);
    static void setOnsetInterval(const std::string& value);
    static void setNoiseModel(const std::string& value);
    static void setIntegrator(const std::string& value);
    static void setUseDependencyGraphs(const std::string& value);
    static void setCommandsToBacktrackAcross(const std::string& value);
    static void setSystemLocationChangesToBacktrackAcross(const std::string& value);
    static void setKalmanMeasurementUpdate(const std::string& value);
    static void setMissingInputs(const std::string& value);
    static void setConsistencyCheck(const std::string& value);
    static void setKalmanInitialCovariance(const std::string& value);
    static void setKalmanThreshold(const std::string& value);
};

} // namespace VexoParameters

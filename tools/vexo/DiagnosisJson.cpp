#include "tools/vexo/DiagnosisJson.h"

#include "api/Diagnosis.h"

namespace VexoTools {

namespace {

nlohmann::json faultJson(const VexoAPI::Fault& fault) {
    return {{"time", fault.getTime()},
            {"component", fault.getComponentName()},
            {"from", fault.getFromLocationName()},
            {"to", fault.getToLocationName()},
            {"probability", fault.getProbability()}};
}

nlohmann::json candidateJson(const VexoAPI::FaultCandidate& candidate) {
    nlohmann::json faults = nlohmann::json::array();
    for (unsigned long i = 0; i < candidate.size(); ++i) {
        faults.push_back(faultJson(*candidate[i]));
    }
    return {{"probability", candidate.getProbability()},
            {"faults", faults},
            {"mode", candidate.getComponentModes().getLocations()},
            {"values", candidate.getVariableValues()}};
}

} // namespace

nlohmann::json DiagnosisJson::toJson(const VexoAPI::Diagnosis& diagnosis, double time) {
    nlohmann::json candidates = nlohmann::json::array();
    for (unsigned long i = 0; i < diagnosis.size(); ++i) {
        candidates.push_back(candidateJson(*diagnosis[i]));
    }
    return {{"time", time}, {"faultless", diagnosis.isFaultless()}, {"candidates", candidates}};
}

} // namespace VexoTools

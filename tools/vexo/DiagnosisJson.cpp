/*
 * Turns a diagnosis into nested nlohmann::json objects. The top level has the time, whether the
 * diagnosis is faultless, whether the search completed, and an array of candidates in the
 * diagnosis's index order. Each candidate holds its probability, its faults in index order, its
 * mode locations and its typed variable values keyed by name.
 */
#include "tools/vexo/DiagnosisJson.h"

#include "api/Diagnosis.h"

namespace VexoTools {

namespace {

nlohmann::json faultJson(const VexoAPI::Fault& fault) {
    // Keeps the earliest and latest bounds next to the fault's time, along with its component and
    // the names of the locations it moves between.
    return {{"time", fault.getTime()},
            {"earliest", fault.getEarliestTime()},
            {"latest", fault.getLatestTime()},
            {"component", fault.getComponentName()},
            {"from", fault.getFromLocationName()},
            {"to", fault.getToLocationName()},
            {"probability", fault.getProbability()}};
}

// A real as a number, an interval as [low, high], a Boolean as true or false, an enumeration
// element by name (the possible elements as a list when several are), unknown as null.
nlohmann::json valueJson(const VexoAPI::VariableValue& value) {
    switch (value.getKind()) {
    case VexoAPI::VariableValue::Kind::REAL:
        return value.getLow();
    case VexoAPI::VariableValue::Kind::INTERVAL:
        // Written as a two-element array [low, high].
        return {value.getLow(), value.getHigh()};
    case VexoAPI::VariableValue::Kind::BOOLEAN:
        return value.getBoolean();
    case VexoAPI::VariableValue::Kind::ELEMENTS:
        // A single possible element collapses to a scalar: a list holding only "on" is written as
        // "on", while two or more elements stay an array.
        return value.getElements().size() == 1 ? nlohmann::json(value.getElements().front())
                                               : nlohmann::json(value.getElements());
    default:
        // Any other kind, including unknown, becomes JSON null.
        return nullptr;
    }
}

nlohmann::json valuesJson(const VexoAPI::FaultCandidate& candidate) {
    nlohmann::json values = nlohmann::json::object();
    for (const auto& [name, value] : candidate.getTypedValues()) {
        values[name] = valueJson(value);
    }
    return values;
}

nlohmann::json candidateJson(const VexoAPI::FaultCandidate& candidate) {
    nlohmann::json faults = nlohmann::json::array();
    for (unsigned long i = 0; i < candidate.size(); ++i) {
        // Elements are dereferenced without a check, so every entry of the candidate must be
        // non-null.
        faults.push_back(faultJson(*candidate[i]));
    }
    return {{"probability", candidate.getProbability()},
            {"faults", faults},
            {"mode", candidate.getComponentModes().getLocations()},
            {"values", valuesJson(candidate)}};
}

} // namespace

nlohmann::json DiagnosisJson::toJson(const VexoAPI::Diagnosis& diagnosis, double time, const std::string& searchLimit) {
    nlohmann::json candidates = nlohmann::json::array();
    for (unsigned long i = 0; i < diagnosis.size(); ++i) {
        candidates.push_back(candidateJson(*diagnosis[i]));
    }
    // searchComplete is true exactly when searchLimit is empty, and searchLimit is then null
    // rather than an empty string.
    return {{"time", time},
            {"faultless", diagnosis.isFaultless()},
            {"searchComplete", searchLimit.empty()},
            {"searchLimit", searchLimit.empty() ? nlohmann::json(nullptr) : nlohmann::json(searchLimit)},
            {"candidates", candidates}};
}

} // namespace VexoTools

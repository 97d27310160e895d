#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace VexoAPI {
class Diagnosis;
}

namespace VexoTools {

// A diagnosis as one JSON document for scripts: whether the search behind it ran to its end, and
// the candidates in rank order, each with its probability, faults, mode and variable values.
class DiagnosisJson {
public:
    // `searchLimit` names the run parameter that stopped the search, "" when it ran to its end.
    static nlohmann::json toJson(const VexoAPI::Diagnosis& diagnosis, double time, const std::string& searchLimit);
};

} // namespace VexoTools

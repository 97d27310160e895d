#pragma once

#include <nlohmann/json.hpp>

namespace VexoAPI {
class Diagnosis;
}

namespace VexoTools {

// A diagnosis as one JSON document for scripts: candidates in rank order, each with its
// probability, faults, mode and variable values.
class DiagnosisJson {
public:
    static nlohmann::json toJson(const VexoAPI::Diagnosis& diagnosis, double time);
};

} // namespace VexoTools

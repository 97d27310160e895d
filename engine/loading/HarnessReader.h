#pragma once

#include <string>
#include <vector>

namespace VexoSystemModel {
class HybridState;
class SystemModel;
} // namespace VexoSystemModel

namespace VexoReaders {

// Reads one harness file for a loaded model.
class HarnessReader {
public:
    HarnessReader(const std::string& fileName, VexoSystemModel::SystemModel& model)
        : m_fileName(fileName), m_model(model) {}
    virtual ~HarnessReader() = default;
    HarnessReader(const HarnessReader&) = delete;
    HarnessReader& operator=(const HarnessReader&) = delete;

    // Installs the noise covariance in the model and returns the initial hybrid
    // state, owned by the caller. Throws std::runtime_error on a bad declaration.
    virtual VexoSystemModel::HybridState* parse() = 0;

    // Doubtful but accepted input found by the last parse, one message each.
    const std::vector<std::string>& getWarnings() const { return m_warnings; }

protected:
    std::string m_fileName;
    VexoSystemModel::SystemModel& m_model;
    std::vector<std::string> m_warnings;
};

} // namespace VexoReaders

#pragma once

#include <string>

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

protected:
    std::string m_fileName;
    VexoSystemModel::SystemModel& m_model;
};

} // namespace VexoReaders

#pragma once

#include <string>
#include <vector>

namespace VexoSystemModel {
class SystemModel;
}

namespace VexoReaders {

// Reads one model file into a model.
class ModelReader {
public:
    ModelReader(const std::string& fileName, VexoSystemModel::SystemModel& model)
        : m_fileName(fileName), m_model(model) {}
    virtual ~ModelReader() = default;
    ModelReader(const ModelReader&) = delete;
    ModelReader& operator=(const ModelReader&) = delete;

    // Throws std::runtime_error at the first bad declaration.
    virtual void parse() = 0;

    // Doubtful but accepted input found by the last parse, one message each.
    const std::vector<std::string>& getWarnings() const { return m_warnings; }

protected:
    std::string m_fileName;
    VexoSystemModel::SystemModel& m_model;
    std::vector<std::string> m_warnings;
};

} // namespace VexoReaders

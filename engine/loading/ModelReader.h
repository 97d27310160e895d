#pragma once

#include <string>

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

protected:
    std::string m_fileName;
    VexoSystemModel::SystemModel& m_model;
};

} // namespace VexoReaders

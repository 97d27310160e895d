#pragma once

#include <string>
#include <vector>

namespace VexoSystemModel {
class HybridState;
class SystemModel;
} // namespace VexoSystemModel

namespace VexoScenarioManager {
class Scenario;
}

namespace VexoReaders {

class ScenarioReader;

// Front door of the file readers: picks the reader by extension and turns every
// load error into a message. No exception leaves these operations.
class Reader {
public:
    bool readModel(VexoSystemModel::SystemModel& model, const std::string& fileName);
    // The initial hybrid state, owned by the caller, or null.
    VexoSystemModel::HybridState* initializeModel(VexoSystemModel::SystemModel& model, const std::string& fileName);
    // A reader owned by the caller, or null. An empty name reads standard input.
    ScenarioReader* createScenarioReader(const std::string& fileName, VexoScenarioManager::Scenario& scenario);

    const std::string& getErrorMessage() const { return m_errorMessage; }
    void clearErrorMessage() { m_errorMessage.clear(); }
    // Warnings of the last model or harness read, such as attributes no element reads.
    const std::vector<std::string>& getWarnings() const { return m_warnings; }
    bool invariant() const { return true; }

private:
    std::string m_errorMessage;
    std::vector<std::string> m_warnings;
};

} // namespace VexoReaders

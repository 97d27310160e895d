#pragma once

#include <string>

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
    bool invariant() const { return true; }

private:
    std::string m_errorMessage;
};

} // namespace VexoReaders

#ifndef ZEL_PEERS_SCENARIOLOADER_H
#define ZEL_PEERS_SCENARIOLOADER_H

#include <memory>
#include <string>

#include "peers/common/RecordInbox.h"
#include "peers/common/ScenarioFile.h"
#include <zel/ZelConnector.h>

// The loader role: listens for the data source, and once the data source
// reports that the recorder runs (status SDS_AWAITING_DA) connects to the
// recorder and hands the scenario over: the time line, then the description,
// which closes the hand-over, then SCENARIO_STARTED for the recording. Ends
// when the data source ends the scenario.
class ScenarioLoader {
public:
    explicit ScenarioLoader(ScenarioFile scenario) : m_scenario(std::move(scenario)) {}

    // The process's exit status; failures are written to the error stream.
    int run();

private:
    bool awaitStatus(const std::string& status);
    bool handOver();
    bool send(const Zel::ZelData& record);

    ScenarioFile m_scenario;
    RecordInbox m_inbox;
    std::unique_ptr<Zel::ZelConnector> m_connector;
};

#endif

#include "peers/loader/ScenarioLoader.h"

#include <iostream>

#include "peers/common/ReadinessMarker.h"
#include "peers/common/StatusRecord.h"
#include <zel/ConnectorFactory.h>
#include <zel/ScenarioStatusData.h>
#include <zel/ZelException.h>

int ScenarioLoader::run() {
    try {
        m_connector.reset(Zel::ConnectorFactory::getScenarioLoaderConnector(&m_inbox));
    } catch (const Zel::ZelException& e) {
        std::cerr << "scenario-loader: " << e.what() << std::endl;
        return 1;
    }
    std::cout << ReadinessMarker::SL_LISTENING << std::endl;
    if (!awaitStatus(Zel::ScenarioStatusData::SDS_AWAITING_DA)) {
        return 0;
    }
    try {
        m_connector->initConnections();
    } catch (const Zel::ZelException& e) {
        std::cerr << "scenario-loader: cannot reach the recorder: " << e.what() << std::endl;
        return 1;
    }
    if (!handOver()) {
        return 1;
    }
    std::cout << "SL_HANDED_OVER" << std::endl;
    awaitStatus(Zel::ScenarioStatusData::SDS_ENDED);
    return 0;
}

// False when a stop signal came first.
bool ScenarioLoader::awaitStatus(const std::string& status) {
    for (;;) {
        std::unique_ptr<Zel::ZelData> record = m_inbox.next(RecordInbox::Clock::time_point::max());
        if (!record) {
            return false;
        }
        if (isStatus(record.get(), status)) {
            return true;
        }
    }
}

// The description comes last and closes the hand-over: the recorder passes
// every status on to the data source, so SCENARIO_STARTED may overtake the
// time line there, but nothing else reaches it on another way.
bool ScenarioLoader::handOver() {
    for (const std::unique_ptr<Zel::ZelData>& record : m_scenario.timeline()) {
        if (!send(*record)) {
            return false;
        }
    }
    return send(m_scenario.description()) && send(Zel::ScenarioStatusData(Zel::ScenarioStatusData::STARTED));
}

bool ScenarioLoader::send(const Zel::ZelData& record) {
    if (m_connector->sendMessage(&record)) {
        return true;
    }
    std::cerr << "scenario-loader: could not hand over: " << contentOf(record) << std::endl;
    return false;
}

/*
 * Sets up the loader's links and routes its records. The constructor reserves slots for the data
 * source and the recorder but only listens for the data source; the recorder link is made later
 * through initConnections. Every send uses transmitIfConnected.
 */
#include "ScenarioLoaderConnector.h"

#include <typeinfo>

#include "ErrorData.h"
#include "ProfilingData.h"
#include "ScenarioStatusData.h"
#include "ZelConfig.h"

namespace Zel {

ScenarioLoaderConnector::ScenarioLoaderConnector(ZelCallback* callback)
    : ZelConnectorImp(callback, ""), m_sdsSocket(addSocketSlot()), m_srSocket(addSocketSlot()) {
    acceptConnections();
}

ScenarioLoaderConnector::~ScenarioLoaderConnector() { stopThreads(); }

void ScenarioLoaderConnector::initConnections() {
    connect("localhost", configuredPort(ZelConfig::SR_SL_PORT), &m_srSocket);
}

void ScenarioLoaderConnector::acceptConnections() {
    acceptConnection(configuredPort(ZelConfig::SL_SDS_PORT), &m_sdsSocket);
}

bool ScenarioLoaderConnector::sendMessage(const ZelData* record) {
    const std::type_info& type = typeid(*record);
    // Profiling records go to the recorder only.
    if (type == typeid(ProfilingData)) {
        return transmitIfConnected(m_srSocket, record);
    }
    if (type == typeid(ErrorData) || type == typeid(ScenarioStatusData)) {
        // Both sends are made before the results are combined, so a failed send to the recorder
        // does not skip the data source.
        const bool toRecorder = transmitIfConnected(m_srSocket, record);
        const bool toDataSource = transmitIfConnected(m_sdsSocket, record);
        return toRecorder && toDataSource;
    }
    // Any other record goes to the data source alone.
    return transmitIfConnected(m_sdsSocket, record);
}

} // namespace Zel

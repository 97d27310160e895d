/*
 * Sets up the data source's links and routes its outgoing records. The constructor reserves three
 * socket slots, connects to the loader, and then listens for the recorder and the algorithm. The
 * destructor stops the connection threads.
 */
#include "SDSConnector.h"

#include <typeinfo>

#include "FaultInjectData.h"
#include "RecoveryData.h"
#include "ScenarioData.h"
#include "ScenarioStatusData.h"
#include "ZelConfig.h"

namespace Zel {

SDSConnector::SDSConnector(ZelCallback* callback)
    : ZelConnectorImp(callback, ""), m_slSocket(addSocketSlot()), m_srSocket(addSocketSlot()),
      m_daSocket(addSocketSlot()) {
    initConnections();
    acceptConnections();
}

SDSConnector::~SDSConnector() { stopThreads(); }

void SDSConnector::initConnections() { connect("localhost", configuredPort(ZelConfig::SL_SDS_PORT), &m_slSocket); }

void SDSConnector::acceptConnections() {
    acceptConnection(configuredPort(ZelConfig::SDS_SR_PORT), &m_srSocket);
    acceptConnection(configuredPort(ZelConfig::SDS_DA_PORT), &m_daSocket);
}

// Every peer is sent to even when an earlier send failed.
bool SDSConnector::sendMessage(const ZelData* record) {
    const std::type_info& type = typeid(*record);
    // Fault injections, scenario descriptions and recovery records go to the recorder alone.
    if (type == typeid(FaultInjectData) || type == typeid(ScenarioData) || type == typeid(RecoveryData)) {
        return transmit(m_srSocket, record);
    }
    // Any other record goes to the recorder and the algorithm, and status records go to the loader
    // as well. The result is true only when every send that was made succeeded.
    const bool toRecorder = transmit(m_srSocket, record);
    const bool toLoader = type == typeid(ScenarioStatusData) ? transmit(m_slSocket, record) : true;
    const bool toAlgorithm = transmit(m_daSocket, record);
    return toRecorder && toLoader && toAlgorithm;
}

} // namespace Zel

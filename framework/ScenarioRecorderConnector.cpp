/*
 * Sets up the recorder's links and decides where each of its records goes. The constructor first
 * connects to the data source. It then listens for the algorithm and the loader, and for the
 * oracle only when RUN_ORACLE reads exactly TRUE. The oracle branches check for -1 before sending.
 */
#include "ScenarioRecorderConnector.h"

#include <typeinfo>

#include "CommandData.h"
#include "RecoveryData.h"
#include "ScenarioData.h"
#include "ScenarioStatusData.h"
#include "ZelConfig.h"
#include "ZelData.h"

namespace Zel {

ScenarioRecorderConnector::ScenarioRecorderConnector(ZelCallback* callback)
    : ZelConnectorImp(callback, ""), m_sdsSocket(addSocketSlot()), m_daSocket(addSocketSlot()),
      m_slSocket(addSocketSlot()), m_orSocket(addSocketSlot()) {
    initConnections();
    acceptConnections();
}

ScenarioRecorderConnector::~ScenarioRecorderConnector() { stopThreads(); }

void ScenarioRecorderConnector::initConnections() {
    connect("SDS", "localhost", configuredPort(ZelConfig::SDS_SR_PORT), &m_sdsSocket);
}

void ScenarioRecorderConnector::acceptConnections() {
    acceptConnection("DA", configuredPort(ZelConfig::SR_DA_PORT), &m_daSocket);
    acceptConnection("SL", configuredPort(ZelConfig::SR_SL_PORT), &m_slSocket);
    if (ZelConfig::getInstance()->get(ZelConfig::RUN_ORACLE) == "TRUE") {
        acceptConnection("OR", configuredPort(ZelConfig::SR_OR_PORT), &m_orSocket);
    }
}

// The oracle gets what the run does, never its own records back nor the
// algorithm's commands; its recovery records go to the algorithm.
bool ScenarioRecorderConnector::sendMessage(const ZelData* record) {
    const std::type_info& type = typeid(*record);
    // The source names are the ones given to the connections above: SDS, DA, SL and OR.
    const bool fromOracle = record->source == "OR";
    if (type == typeid(CommandData)) {
        // A command reaches the oracle only when it came from neither the oracle nor the algorithm
        // and the oracle link is open.
        return !fromOracle && record->source != "DA" && m_orSocket != -1 && transmit(m_orSocket, record);
    }
    // Status records go to the data source, and the result is false whatever the send did.
    if (type == typeid(ScenarioStatusData)) {
        transmit(m_sdsSocket, record);
        return false;
    }
    // Recovery records from anyone other than the oracle are sent nowhere.
    if (type == typeid(RecoveryData)) {
        if (fromOracle) {
            transmit(m_daSocket, record);
        }
        return false;
    }
    if (type == typeid(ScenarioData)) {
        return false;
    }
    // Any other record goes to a connected oracle unless it came from there.
    return !fromOracle && m_orSocket != -1 && transmit(m_orSocket, record);
}

} // namespace Zel

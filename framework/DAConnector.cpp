/*
 * The diagnostic algorithm's connector claims two socket slots, one for the data source and one
 * for the recorder, and connects both on localhost at configured ports while it is being built;
 * sendMessage routes each record by its dynamic type.
 */
#include "DAConnector.h"

#include <typeinfo>

#include "CommandData.h"
#include "ZelConfig.h"

namespace Zel {

DAConnector::DAConnector(ZelCallback* callback)
    : ZelConnectorImp(callback, ""), m_sdsSocket(addSocketSlot()), m_srSocket(addSocketSlot()) {
    initConnections();
}

DAConnector::~DAConnector() { stopThreads(); }

void DAConnector::initConnections() {
    connect("localhost", configuredPort(ZelConfig::SDS_DA_PORT), &m_sdsSocket);
    connect("localhost", configuredPort(ZelConfig::SR_DA_PORT), &m_srSocket);
}

// Commands go back to the data source; everything goes to the recorder.
bool DAConnector::sendMessage(const ZelData* record) {
    // This compares exact types, so only records whose dynamic type is CommandData itself go to
    // the data source, and any other record counts as delivered there. A null record makes typeid
    // throw std::bad_typeid.
    const bool toDataSource = typeid(*record) == typeid(CommandData) ? transmitIfConnected(m_sdsSocket, record) : true;
    const bool toRecorder = transmitIfConnected(m_srSocket, record);
    // The two sends are separate statements, so the recorder still gets the record when the
    // data-source send fails.
    return toDataSource && toRecorder;
}

} // namespace Zel

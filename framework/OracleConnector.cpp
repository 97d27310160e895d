#include "OracleConnector.h"

namespace Zel {

OracleConnector::OracleConnector(ZelCallback* callback)
    : ZelConnectorImp(callback, ""), m_srSocket(addSocketSlot()) {
    initConnections();
    acceptConnections();
}

OracleConnector::~OracleConnector() { stopThreads(); }

void OracleConnector::initConnections() {
    connect("localhost", configuredPort("SR_OR_PORT"), &m_srSocket);
}

// The oracle listens for nobody.
void OracleConnector::acceptConnections() {}

bool OracleConnector::sendMessage(const ZelData* record) { return transmit(m_srSocket, record); }

}  // namespace Zel

#include "OracleConnector.h"

#include <typeinfo>

#include "ZelConfig.h"

namespace Zel {

OracleConnector::OracleConnector(ZelCallback* callback) : ZelConnectorImp(callback, ""), m_srSocket(addSocketSlot()) {
    initConnections();
    acceptConnections();
}

OracleConnector::~OracleConnector() { stopThreads(); }

void OracleConnector::initConnections() { connect("localhost", configuredPort(ZelConfig::SR_OR_PORT), &m_srSocket); }

// The oracle listens for nobody.
void OracleConnector::acceptConnections() {}

// Every record goes to the recorder; like the other roles it refuses a null one.
bool OracleConnector::sendMessage(const ZelData* record) {
    if (record == nullptr) {
        throw std::bad_typeid();
    }
    return transmit(m_srSocket, record);
}

} // namespace Zel

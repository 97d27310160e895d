#ifndef ZEL_ORACLECONNECTOR_H
#define ZEL_ORACLECONNECTOR_H

#include <atomic>

#include "ZelConnectorImp.h"

namespace Zel {

// The oracle's link: it connects to the recorder.
class OracleConnector : ZelConnectorImp {
    // Used only through the ZelConnector pointer the factory returns.
    friend class ConnectorFactory;

public:
    explicit OracleConnector(ZelCallback* callback);
    ~OracleConnector() override;

    void initConnections() override;
    bool sendMessage(const ZelData* record) override;
    void acceptConnections();

private:
    std::atomic<int>& m_srSocket;
};

} // namespace Zel

#endif

#ifndef ZEL_SDSCONNECTOR_H
#define ZEL_SDSCONNECTOR_H

#include <atomic>

#include "ZelConnectorImp.h"

namespace Zel {

// The data source's links: it connects to the loader and listens for the
// recorder and the diagnostic algorithm.
class SDSConnector : ZelConnectorImp {
    // Used only through the ZelConnector pointer the factory returns.
    friend class ConnectorFactory;

public:
    explicit SDSConnector(ZelCallback* callback);
    ~SDSConnector() override;

    void initConnections() override;
    bool sendMessage(const ZelData* record) override;
    void acceptConnections();

private:
    std::atomic<int>& m_slSocket;
    std::atomic<int>& m_srSocket;
    std::atomic<int>& m_daSocket;
};

} // namespace Zel

#endif

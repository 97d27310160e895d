#ifndef ZEL_DACONNECTOR_H
#define ZEL_DACONNECTOR_H

#include <atomic>

#include "ZelConnectorImp.h"

namespace Zel {

// The diagnostic algorithm's links: it connects to the data source and to the
// recorder.
class DAConnector : public ZelConnectorImp {
public:
    explicit DAConnector(ZelCallback* callback);
    ~DAConnector() override;

    void initConnections() override;
    bool sendMessage(const ZelData* record) override;

private:
    std::atomic<int>& m_sdsSocket;
    std::atomic<int>& m_srSocket;
};

} // namespace Zel

#endif

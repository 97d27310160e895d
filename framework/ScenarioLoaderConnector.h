#ifndef ZEL_SCENARIOLOADERCONNECTOR_H
#define ZEL_SCENARIOLOADERCONNECTOR_H

#include <atomic>

#include "ZelConnectorImp.h"

namespace Zel {

// The scenario loader's links: it listens for the data source and connects to
// the recorder once the recorder runs (the loader calls initConnections).
class ScenarioLoaderConnector : public ZelConnectorImp {
public:
    explicit ScenarioLoaderConnector(ZelCallback* callback);
    ~ScenarioLoaderConnector() override;

    void initConnections() override;
    bool sendMessage(const ZelData* record) override;
    void acceptConnections();

private:
    std::atomic<int>& m_sdsSocket;
    std::atomic<int>& m_srSocket;
};

} // namespace Zel

#endif

#ifndef ZEL_SCENARIORECORDERCONNECTOR_H
#define ZEL_SCENARIORECORDERCONNECTOR_H

#include <atomic>

#include "ZelConnectorImp.h"

namespace Zel {

// The recorder's links, the hub of a run: it connects to the data source and
// listens for the diagnostic algorithm, the loader and, when the oracle runs,
// the oracle. Records it receives carry the peer's name as their source.
class ScenarioRecorderConnector : public ZelConnectorImp {
public:
    explicit ScenarioRecorderConnector(ZelCallback* callback);
    ~ScenarioRecorderConnector() override;

    void initConnections() override;
    bool sendMessage(const ZelData* record) override;
    void acceptConnections();

private:
    std::atomic<int>& m_sdsSocket;
    std::atomic<int>& m_daSocket;
    std::atomic<int>& m_slSocket;
    std::atomic<int>& m_orSocket;
};

} // namespace Zel

#endif

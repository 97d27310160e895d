#ifndef ZEL_PEERS_ORACLEPROCESS_H
#define ZEL_PEERS_ORACLEPROCESS_H

#include <memory>

#include "oracles/BrisaLiteOracle.h"
#include "peers/common/RecordInbox.h"
#include <zel/FaultSet.h>
#include <zel/ZelConnector.h>

// The oracle role on the lite oracle. It keeps the faults injected so far and
// hands the scenario's commands to the oracle; after every fault injection or
// removal it answers with a recovery record: the injected faults, the
// recovery the oracle calls for and the cost of carrying on without it. A
// question the oracle cannot answer gets a recovery record whose notes say
// why, not an error record, which would end the recording. Runs until
// stopped by a signal: the recorder passes it no end of the run.
class OracleProcess {
public:
    explicit OracleProcess(long scenarioLengthMs) : m_oracle(scenarioLengthMs) {}

    // The process's exit status; failures are written to the error stream.
    int run();

private:
    void handle(const Zel::ZelData& record);
    void answer();

    BrisaLiteOracle m_oracle;
    Zel::FaultSet m_injected;
    RecordInbox m_inbox;
    std::unique_ptr<Zel::ZelConnector> m_connector;
};

#endif

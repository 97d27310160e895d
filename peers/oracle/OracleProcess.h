#ifndef ZEL_PEERS_ORACLEPROCESS_H
#define ZEL_PEERS_ORACLEPROCESS_H

#include <memory>

#include "peers/common/RecordInbox.h"
#include "peers/oracle/RecoveryPricing.h"
#include <zel/ZelConnector.h>

// The oracle role: passes each record it receives to the pricing and sends
// its answers to the recorder. Runs until stopped by a signal: the recorder
// passes it no end of the run.
class OracleProcess {
public:
    explicit OracleProcess(RecoveryPricing pricing) : m_pricing(std::move(pricing)) {}

    // The process's exit status; failures are written to the error stream.
    int run();

private:
    RecoveryPricing m_pricing;
    RecordInbox m_inbox;
    std::unique_ptr<Zel::ZelConnector> m_connector;
};

#endif

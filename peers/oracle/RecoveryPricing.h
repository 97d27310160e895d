#ifndef ZEL_PEERS_RECOVERYPRICING_H
#define ZEL_PEERS_RECOVERYPRICING_H

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "oracles/Oracle.h"
#include <zel/CommandSet.h>
#include <zel/FaultSet.h>
#include <zel/RecoveryData.h>
#include <zel/ZelData.h>

// What the run's oracle makes of the records it is passed. It keeps the
// faults injected so far. After every fault injection or removal it answers
// with the recovery the oracle calls for and the cost of doing nothing; each
// command the algorithm issues while faults are active is added to the
// algorithm's recovery for them, and the oracle prices that recovery anew
// (the last price of a stretch of the same active faults is the one that
// counts). Commands reach the oracle as the data source's, the algorithm's
// carried out among the scenario's: a command that is the scenario's next one
// is the scenario's and goes to the oracle's history, any other is the
// algorithm's. A question the oracle cannot answer gets a recovery record
// whose notes say why, not an error record, which would end the recording.
class RecoveryPricing {
public:
    // The commands of the scenario's time line, in playing order.
    RecoveryPricing(std::unique_ptr<Oracle> oracle, const std::vector<Zel::CommandSet>& scenarioCommands);

    // The recovery records that answer the record, none for most.
    std::vector<Zel::RecoveryData> handle(const Zel::ZelData& record);

    static constexpr const char* WITHOUT_RECOVERY = "cost without recovery";
    static constexpr const char* OF_THE_ALGORITHM = "cost of the commands issued";

private:
    Zel::RecoveryData answerInjection();
    Zel::RecoveryData priceIssued();
    bool isScenarioCommand(const Zel::CommandSet& commands);

    std::unique_ptr<Oracle> m_oracle;
    std::deque<Zel::CommandSet> m_scenarioCommands;
    Zel::FaultSet m_injected;
    // The algorithm's commands since the last injection or removal.
    Zel::CommandSet m_issued;
};

#endif

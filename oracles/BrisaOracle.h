#ifndef ORACLES_BRISAORACLE_H
#define ORACLES_BRISAORACLE_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "api/Vexo.h"
#include "oracles/Oracle.h"
#include "oracles/ZelVexoTranslator.h"

// Answers the oracle questions for the full testbed by running the diagnosis
// engine on the testbed's recovery model: a recovery is the cheapest answer
// by the oracle's own prices, the likeliest fewest relay closures that restore
// all five mission functions when the closure limit allows, else carrying on
// or aborting; a cost prices the functions the engine predicts lost under the
// proposed commands.
class BrisaOracle : public Oracle {
public:
    BrisaOracle();

protected:
    void handleCommandsImpl(const Zel::CommandSet& commands) override;
    Zel::CommandSet calculateRecoveryActionsImpl(const Zel::FaultSet& faults) override;
    double calculateCostImpl(const Zel::FaultSet& faults, const Zel::CommandSet& commands) override;

private:
    void loadRecoveryModel(const std::string& directory);
    void resetQuery();
    void sendStoredCommands();
    void sendFaults(const Zel::FaultSet& faults);
    std::optional<Zel::CommandSet> runVexoRecovery();
    double runVexoCost(const Zel::CommandSet& commands);
    bool reportCostCommands(const Zel::CommandSet& commands, double& cost);
    double lostFunctionCost();

    ZelVexoTranslator translator;
    std::vector<std::string> storedCommands;
    VexoAPI::Vexo engine;
    std::int32_t timeStep = 0;
};

#endif

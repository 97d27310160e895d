/*
 * Holds the prices shared by the oracles and passes each of the three public questions to the
 * subclass's Impl method under one shared mutex.
 */
#include "oracles/Oracle.h"

Oracle::Oracle() : commandCost(1.0), abortCost(25.0), lossCost(100.0) {}

Zel::CommandSet Oracle::calculateRecoveryActions(const Zel::FaultSet& faults) {
    MutexGuard lock(guard);
    return calculateRecoveryActionsImpl(faults);
}

double Oracle::calculateCost(const Zel::FaultSet& faults, const Zel::CommandSet& commands) {
    MutexGuard lock(guard);
    return calculateCostImpl(faults, commands);
}

void Oracle::handleCommands(const Zel::CommandSet& commands) {
    MutexGuard lock(guard);
    handleCommandsImpl(commands);
}

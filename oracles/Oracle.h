#ifndef ORACLES_ORACLE_H
#define ORACLES_ORACLE_H

#include <mutex>
#include <string>

#include <zel/CommandSet.h>
#include <zel/FaultSet.h>

// The system-level recovery command and its two values. Inline, so every
// translation unit shares one object for each.
inline const std::string SYSTEM_COMMAND_STRING = "systemAction";
inline const std::string SYSTEM_COMMAND_ABORT_STRING = "ABORT";
inline const std::string SYSTEM_COMMAND_NO_COMMAND = "NOP";

// Answers which recovery commands a set of injected faults calls for and what
// a proposed set of recovery commands costs. The public operations serialise
// all calls on one object; implementations already hold the guard, so they
// call each other's Impl operations, never the public ones.
class Oracle {
public:
    Oracle();
    virtual ~Oracle() = default;

    Oracle(const Oracle&) = delete;
    Oracle& operator=(const Oracle&) = delete;

    Zel::CommandSet calculateRecoveryActions(const Zel::FaultSet& faults);
    double calculateCost(const Zel::FaultSet& faults, const Zel::CommandSet& commands);
    void handleCommands(const Zel::CommandSet& commands);

    const double commandCost;
    const double abortCost;
    const double lossCost;

protected:
    // Released on every exit, also when the implementation throws.
    using MutexGuard = std::lock_guard<std::mutex>;

    virtual void handleCommandsImpl(const Zel::CommandSet& commands) = 0;
    virtual Zel::CommandSet calculateRecoveryActionsImpl(const Zel::FaultSet& faults) = 0;
    virtual double calculateCostImpl(const Zel::FaultSet& faults, const Zel::CommandSet& commands) = 0;

private:
    std::mutex guard;
};

#endif

/*
 * Builds the faults, commands and sets that tests pass to oracles, and recognises an abort answer.
 * The value builders (real, integer, text, flag) feed the parameter list of makeFault. Single
 * faults and commands are gathered into Zel sets by faultSet and commandSet, and isAbortSet checks
 * an oracle's reply.
 */
#ifndef ORACLES_TESTS_ORACLEQUESTIONS_H
#define ORACLES_TESTS_ORACLEQUESTIONS_H

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <zel/BoolValue.h>
#include <zel/CommandSet.h>
#include <zel/FaultSet.h>
#include <zel/IntegerValue.h>
#include <zel/RealValue.h>
#include <zel/StringValue.h>

// Builders for the faults and commands of oracle questions. Parameter values
// are shared templates so that tables of cases can hold them; each fault gets
// its own clones.
using ParameterValue = std::shared_ptr<const Zel::Value>;
using Parameters = std::vector<std::pair<std::string, ParameterValue>>;

// Each builder returns a fresh template held by a shared pointer, so one table entry can be reused
// across cases without faults sharing a value.
inline ParameterValue real(double value) { return std::make_shared<Zel::RealValue>(value); }
inline ParameterValue integer(int value) { return std::make_shared<Zel::IntegerValue>(value); }
inline ParameterValue text(const std::string& value) { return std::make_shared<Zel::StringValue>(value); }
inline ParameterValue flag(bool value) { return std::make_shared<Zel::BoolValue>(value); }

// A null template becomes a null entry rather than being dropped. If a name appears twice, the
// later value overwrites the earlier one in the map.
inline Zel::Fault makeFault(const std::string& component, const std::string& mode, const Parameters& parameters = {}) {
    Zel::Fault fault(component, mode);
    Zel::ValueMap owned;
    for (const auto& [name, value] : parameters) {
        owned[name] = value ? value->clone() : nullptr;
    }
    fault.setParameters(owned);
    return fault;
}

inline Zel::FaultSet faultSet(const std::vector<Zel::Fault>& faults) {
    Zel::FaultSet set;
    for (const Zel::Fault& fault : faults) {
        set.insert(fault);
    }
    return set;
}

inline Zel::Command stringCommand(const std::string& id, const std::string& value) {
    Zel::StringValue held(value);
    return Zel::Command(id, &held);
}

inline Zel::Command boolCommand(const std::string& id, bool value) {
    Zel::BoolValue held(value);
    return Zel::Command(id, &held);
}

inline Zel::CommandSet commandSet(const std::vector<Zel::Command>& commands) {
    Zel::CommandSet set;
    for (const Zel::Command& command : commands) {
        set.insert(command);
    }
    return set;
}

// Only a set of exactly one command passes: its ID must be "systemAction" and its value a
// StringValue equal to "ABORT". An ABORT paired with a relay closure gives false. So does a
// boolean value under that ID, because the cast fails.
inline bool isAbortSet(const Zel::CommandSet& commands) {
    if (commands.size() != 1 || commands.begin()->getCommandID() != "systemAction") {
        return false;
    }
    auto value = dynamic_cast<const Zel::StringValue*>(commands.begin()->getValue());
    return value && value->get() == "ABORT";
}

#endif

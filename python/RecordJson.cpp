/*
 * Turns a Zel record into a JSON object of type, time, source and fields. toJson tries each known
 * record class in turn through describe, whose dynamic_cast selects the matching fields overload.
 * The overloads build their maps with the shared value, command, fault and candidate writers. The
 * type is found by writing the record as wire text and reading back its first word.
 */
#include "python/RecordJson.h"

#include <zel/BoolValue.h>
#include <zel/CommandData.h>
#include <zel/DiagnosisData.h>
#include <zel/ErrorData.h>
#include <zel/FaultInjectData.h>
#include <zel/IntegerValue.h>
#include <zel/ProfilingData.h>
#include <zel/RealValue.h>
#include <zel/RecoveryData.h>
#include <zel/ScenarioData.h>
#include <zel/ScenarioStatusData.h>
#include <zel/SensorData.h>
#include <zel/StringValue.h>

#include <sstream>
#include <string>

namespace ZelPython {

namespace {

using nlohmann::json;

// The four value classes are tried in order and each keeps its native JSON type; any other Value
// falls back to its text, so value must not be null.
json valueJson(const Zel::Value* value) {
    if (auto real = dynamic_cast<const Zel::RealValue*>(value)) {
        return real->get();
    }
    if (auto integer = dynamic_cast<const Zel::IntegerValue*>(value)) {
        return integer->get();
    }
    if (auto boolean = dynamic_cast<const Zel::BoolValue*>(value)) {
        return boolean->get();
    }
    if (auto text = dynamic_cast<const Zel::StringValue*>(value)) {
        return text->get();
    }
    return value->text();
}

json valuesJson(const Zel::ValueMap& values) {
    json result = json::object();
    for (const auto& [name, value] : values) {
        result[name] = valueJson(value);
    }
    return result;
}

json commandsJson(const Zel::CommandSet& commands) {
    json result = json::object();
    for (const Zel::Command& command : commands) {
        // Commands are keyed by their ID, so if the set holds one ID twice, only the value of the
        // last one remains.
        result[command.getCommandID()] = valueJson(command.getValue());
    }
    return result;
}

json faultJson(const Zel::Fault& fault) {
    return {{"component", fault.getComponentID()},
            {"mode", fault.getModeID()},
            {"parameters", valuesJson(fault.getParameters())}};
}

json faultsJson(const Zel::FaultSet& faults) {
    json result = json::array();
    for (const Zel::Fault& fault : faults) {
        result.push_back(faultJson(fault));
    }
    return result;
}

json candidatesJson(const Zel::CandidateSet& candidates) {
    json result = json::array();
    for (const Zel::Candidate& candidate : candidates) {
        // Each candidate becomes its fault list and its weight, kept in the set's order.
        result.push_back({{"faults", faultsJson(candidate.getFaults())}, {"weight", candidate.getWeight()}});
    }
    return result;
}

json fields(const Zel::ScenarioData& r) {
    return {{"scenarioName", r.scenarioName},     {"system", r.system},
            {"systemVersion", r.systemVersion},   {"daName", r.daName},
            {"daVersion", r.daVersion},           {"frameworkVersion", r.frameworkVersion},
            {"scenarioLength", r.scenarioLength}, {"notes", r.notes}};
}

json fields(const Zel::ScenarioStatusData& r) { return {{"status", r.getStatus()}}; }

json fields(const Zel::SensorData& r) { return valuesJson(r.getSensors()); }

json fields(const Zel::CommandData& r) { return commandsJson(r.getCommands()); }

json fields(const Zel::FaultInjectData& r) {
    return {{"isInjection", r.isInjection()}, {"fault", faultJson(r.getFault())}};
}

json fields(const Zel::DiagnosisData& r) {
    return {{"detection", r.getDetectionSignal()},
            {"isolation", r.getIsolationSignal()},
            {"candidates", candidatesJson(r.getCandidates())},
            {"notes", r.getNotes()}};
}

json fields(const Zel::RecoveryData& r) {
    return {{"faults", faultsJson(r.getFaults())},
            {"commands", commandsJson(r.getCommands())},
            {"cost", r.getCost()},
            {"notes", r.getNotes()}};
}

json fields(const Zel::ProfilingData& r) { return {{"cpuTime", r.cpuTime}, {"maxMem", r.maxMem}}; }

json fields(const Zel::ErrorData& r) { return {{"error", r.getError()}}; }

// Fills the fields when the record is a Record, and says whether it was.
template <class Record>
bool describe(const Zel::ZelData& record, json& out) {
    // A failed cast leaves out untouched, so out keeps the empty object the caller gave it.
    auto typed = dynamic_cast<const Record*>(&record);
    if (typed) {
        out = fields(*typed);
    }
    return typed != nullptr;
}

// The keyword that starts the record's line in the wire text.
std::string keyword(const Zel::ZelData& record) {
    std::ostringstream line;
    record.put(line);
    std::string word;
    // The >> read skips leading whitespace and stops at the next whitespace; a record that writes
    // nothing yields an empty type.
    std::istringstream(line.str()) >> word;
    return word;
}

} // namespace

json RecordJson::toJson(const Zel::ZelData& record) {
    // A kind added to the framework later shows with its type and no fields.
    json values = json::object();
    // The || chain stops at the first class that matches, so a record deriving from several of
    // these is described by the earliest in this order; when none matches, values stays an empty
    // object.
    describe<Zel::ScenarioData>(record, values) || describe<Zel::ScenarioStatusData>(record, values) ||
        describe<Zel::SensorData>(record, values) || describe<Zel::CommandData>(record, values) ||
        describe<Zel::FaultInjectData>(record, values) || describe<Zel::DiagnosisData>(record, values) ||
        describe<Zel::RecoveryData>(record, values) || describe<Zel::ProfilingData>(record, values) ||
        describe<Zel::ErrorData>(record, values);
    return {{"type", keyword(record)}, {"time", record.timestamp}, {"source", record.source}, {"fields", values}};
}

} // namespace ZelPython

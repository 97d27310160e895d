/*
 * Translates between Zel commands and faults and the names the recovery model uses, through two
 * string maps built once by the constructor. Forward keys join a command identifier and its
 * boolean value, e.g. "EY141_CL.true". convertToZel uses the inverse map to turn a model name back
 * into such a key, then splits it at the dot into a Command. Bad caller input raises
 * recoverable_error, and a name or entry the tables cannot explain raises internal_error.
 */
#include "oracles/ZelVexoTranslator.h"

#include "oracles/Oracle.h"
#include "oracles/internal_error.h"
#include "oracles/recoverable_error.h"
#include <zel/BoolValue.h>

namespace {

// Each relay gives two forward entries, one closed and one open, so these 24 names supply 48 of
// the 51 entries.
const char* const RELAYS[] = {"EY141", "EY144", "EY160", "EY170", "EY171", "EY172", "EY173", "EY174",
                              "EY175", "EY183", "EY184", "EY241", "EY244", "EY260", "EY270", "EY271",
                              "EY272", "EY273", "EY274", "EY275", "EY283", "EY284", "EY341", "EY344"};

const std::string TRUE_TEXT = "true";
const std::string FALSE_TEXT = "false";

} // namespace

ZelVexoTranslator::ZelVexoTranslator() { constructDataMaps(); }

void ZelVexoTranslator::constructDataMaps() {
    // For EY141, "EY141_CL.true" maps to "EY141.NominalClosed" and "EY141_CL.false" maps to
    // "EY141.NominalOpen".
    for (const std::string relay : RELAYS) {
        zelToVexo[relay + "_CL." + TRUE_TEXT] = relay + ".NominalClosed";
        zelToVexo[relay + "_CL." + FALSE_TEXT] = relay + ".NominalOpen";
    }
    zelToVexo["EY136_OP.true"] = "EY136.Tripped";
    // The model has no counterpart for these two open commands.
    zelToVexo["EY236_OP.true"] = "";
    zelToVexo["EY336_OP.true"] = "";
    // This loop runs only once the forward map is complete. emplace keeps the first key for a
    // repeated model name, and the map iterates in key order, so "EY236_OP.true" is the key kept
    // for the empty name.
    for (const auto& [zel, vexo] : zelToVexo) {
        vexoToZel.emplace(vexo, zel);
    }
}

// No table is involved: EY160 in mode StuckOpen becomes "EY160.StuckOpen", and repeated pairs
// collapse in the set.
std::set<std::string> ZelVexoTranslator::convertToVexo(const Zel::FaultSet& faults) const {
    std::set<std::string> names;
    for (const Zel::Fault& fault : faults) {
        names.insert(fault.getComponentID() + "." + fault.getModeID());
    }
    return names;
}

std::set<std::string> ZelVexoTranslator::convertToVexo(const Zel::CommandSet& commands) const {
    std::set<std::string> names;
    for (const Zel::Command& command : commands) {
        if (command.getCommandID() == SYSTEM_COMMAND_STRING) {
            continue;
        }
        const auto* value = dynamic_cast<const Zel::BoolValue*>(command.getValue());
        if (!value) {
            throw recoverable_error("ZelVexoTranslator::convertToVexo: command has non-boolean value.");
        }
        // EY274_CL with true looks up "EY274_CL.true". Any pair missing from the table, such as
        // EY136_OP with false, throws.
        const std::string key = command.getCommandID() + "." + (value->get() ? TRUE_TEXT : FALSE_TEXT);
        const auto found = zelToVexo.find(key);
        if (found == zelToVexo.end()) {
            throw recoverable_error("ZelVexoTranslator::convertToVexo: Couldn't find given ZEL command: " + key);
        }
        names.insert(found->second);
    }
    return names;
}

Zel::CommandSet ZelVexoTranslator::convertToZel(const std::set<std::string>& names) const {
    Zel::CommandSet commands;
    for (const std::string& name : names) {
        const auto found = vexoToZel.find(name);
        if (found == vexoToZel.end()) {
            throw internal_error("ZelVexoTranslator::convertToZel: couldn't find Vexo command in list.");
        }
        const std::string& zel = found->second;
        // Relay identifiers hold no dot, so the first dot splits "EY274_CL.true" into "EY274_CL"
        // and true.
        const auto dot = zel.find('.');
        if (dot == std::string::npos) {
            throw internal_error("ZelVexoTranslator::convertToZel: Vexo command not parsed correctly.");
        }
        const std::string valueText = zel.substr(dot + 1);
        if (valueText != TRUE_TEXT && valueText != FALSE_TEXT) {
            throw internal_error("ZelVexoTranslator::convertToZel: Vexo command not \"true\" or \"false\" value.");
        }
        Zel::BoolValue value(valueText == TRUE_TEXT);
        commands.insert(Zel::Command(zel.substr(0, dot), &value));
    }
    return commands;
}

/*
 * Decides from a fixed table, keyed by component and mode, whether the single fault in a question
 * calls for the system abort, and prices a sent command against that decision. The constructor
 * fills the table once. calculateRecoveryActionsImpl looks the fault up and either answers at once
 * or hands it to one of three size rules; each rule reads numeric parameters through
 * requireParameter or castParameter and tests the derived size against the band with judge.
 * calculateCostImpl calls calculateRecoveryActionsImpl for the correct answer, so that method's
 * errors also come out of a cost question. Every failure leaves as a recoverable_error, except a
 * reversed band, which is an internal_error.
 */
#include "oracles/BrisaLiteOracle.h"

#include <optional>
#include <sstream>

#include "oracles/internal_error.h"
#include "oracles/recoverable_error.h"
#include <zel/IntegerValue.h>
#include <zel/RealValue.h>
#include <zel/StringValue.h>

namespace {

// Every error message starts with this, so it names the class and the operation:
// messageOf("recoveryDrift", "x") gives "BrisaLiteOracle::recoveryDrift(): x".
const std::string CLASS_PREFIX = "BrisaLiteOracle::";

std::string messageOf(const std::string& operation, const std::string& text) {
    return CLASS_PREFIX + operation + "(): " + text;
}

// The only recommendation this oracle makes is a single system command whose value is the abort
// string; calculateCostImpl reads that value back as a StringValue.
Zel::CommandSet abortSet() {
    Zel::StringValue abort(SYSTEM_COMMAND_ABORT_STRING);
    Zel::CommandSet commands;
    commands.insert(Zel::Command(SYSTEM_COMMAND_STRING, &abort));
    return commands;
}

// Safe only strictly inside the band: a size on a bound already calls for an abort.
Zel::CommandSet judge(double size, const BrisaLiteOracle::AbortData& data) {
    // With the band -16.8 to 29.1, a size of 29.1 aborts and 29.0 does not; a NaN size fails both
    // comparisons and so also aborts.
    if (data.lowerBound < size && size < data.upperBound) {
        return Zel::CommandSet();
    }
    return abortSet();
}

// Reals and integers count as numbers; any other value, or none, does not.
std::optional<double> numberOf(const Zel::Value* value) {
    // A null value fails both casts and yields nullopt.
    if (auto real = dynamic_cast<const Zel::RealValue*>(value)) {
        return real->get();
    }
    if (auto integer = dynamic_cast<const Zel::IntegerValue*>(value)) {
        return static_cast<double>(integer->get());
    }
    return std::nullopt;
}

// Checks only that the name is present; the value may still be a non-number, which castParameter
// rejects.
bool hasParameter(const Zel::Fault& fault, const std::string& name) { return fault.getParameters().count(name) > 0; }

// A parameter that is present but holds no number is a casting failure.
double castParameter(const Zel::Fault& fault, const std::string& operation, const std::string& name) {
    // at() finds the name here because both requireParameter and recoveryAbrupt check hasParameter
    // first.
    std::optional<double> number = numberOf(fault.getParameters().at(name));
    if (!number) {
        throw recoverable_error(messageOf(operation, "error in casting \"" + name + "\" parameter to Zel::RealValue"));
    }
    return *number;
}

// Keeps the two failures apart, so the message says whether the parameter was missing or held no
// number.
double requireParameter(const Zel::Fault& fault, const std::string& operation, const std::string& name) {
    if (!hasParameter(fault, name)) {
        throw recoverable_error(messageOf(operation, "couldn't find fault parameter \"" + name + "\"."));
    }
    return castParameter(fault, operation, name);
}

// The text of a string-valued command; every other value reads as no action.
std::string actionOf(const Zel::Command& command) {
    auto text = dynamic_cast<const Zel::StringValue*>(command.getValue());
    return text ? text->get() : std::string();
}

} // namespace

// Equal bounds pass the check but leave an empty open band, so every size aborts.
BrisaLiteOracle::AbortData::AbortData(ABORT_TYPE type, double lowerBound, double upperBound)
    : type(type), lowerBound(lowerBound), upperBound(upperBound) {
    // Callers match this exact text, the operation it names included.
    if (lowerBound > upperBound) {
        throw internal_error(messageOf("recoveryAbrupt", "Abort data lower bound larger than upper bound."));
    }
}

// Compilation stops where long is narrower than 64 bits, as on 32-bit targets or 64-bit Windows.
static_assert(sizeof(long) == 8, "scenario lengths are 64-bit millisecond counts");

// The length is held as a double so recoveryDrift divides by 1000.0 without integer truncation;
// the table is complete before any question can be asked.
BrisaLiteOracle::BrisaLiteOracle(long scenarioLengthMs) : scenarioLengthMs(static_cast<double>(scenarioLengthMs)) {
    fillFaultAbortData();
}

// Commands change nothing here: each answer depends only on the fault and the fixed table.
void BrisaLiteOracle::handleCommandsImpl(const Zel::CommandSet&) {}

Zel::CommandSet BrisaLiteOracle::calculateRecoveryActionsImpl(const Zel::FaultSet& faults) {
    const std::string operation = "calculateRecoveryActionsImpl";
    // Sets of more than one fault are refused before the empty check, so only zero or one fault
    // gets further; zero faults leaves nothing to recover from.
    if (faults.size() > 1) {
        throw recoverable_error(messageOf(operation, "Only one fault allowed for BRISA-Lite system."));
    }
    if (faults.empty()) {
        return Zel::CommandSet();
    }

    const Zel::Fault& fault = *faults.begin();
    // Component AC483 with mode ResistanceDrift gives the key "AC483.ResistanceDrift", which the
    // table maps to the DRIFT rule with band -16.8 to 29.1.
    const std::string key = fault.getComponentID() + "." + fault.getModeID();
    auto entry = abortData.find(key);
    if (entry == abortData.end()) {
        throw recoverable_error(messageOf(operation, "Component and fault not found: " + key));
    }

    const AbortData& data = entry->second;
    switch (data.type) {
    case NO_ABORT:
        return Zel::CommandSet();
    case ALWAYS_ABORT:
        return abortSet();
    case ABRUPT:
        return recoveryAbrupt(fault, data);
    case DRIFT:
        return recoveryDrift(fault, data);
    case INTERMITTENT:
        return recoveryIntermittent(fault, data);
    }
    // A type outside the enumeration recommends nothing.
    return Zel::CommandSet();
}

Zel::CommandSet BrisaLiteOracle::recoveryAbrupt(const Zel::Fault& fault, const AbortData& data) const {
    const std::string operation = "recoveryAbrupt";
    // An offset, when given, wins over a resistance.
    for (const std::string name : {"Offset", "Resistance"}) {
        // An Offset that is present but not numeric throws; the loop does not fall through to
        // Resistance.
        if (hasParameter(fault, name)) {
            return judge(castParameter(fault, operation, name), data);
        }
    }
    throw recoverable_error(messageOf(operation, "error finding abrupt fault parameters!"));
}

Zel::CommandSet BrisaLiteOracle::recoveryDrift(const Zel::Fault& fault, const AbortData& data) const {
    const std::string operation = "recoveryDrift";
    const double slope = requireParameter(fault, operation, "Slope");
    const double faultTimeS = requireParameter(fault, operation, "FaultTime");
    // The size is the drift built up from the fault time to the end of the scenario: a 60000 ms
    // scenario, FaultTime 40 and Slope 0.5 give (60 - 40) * 0.5 = 10, inside AC483's -16.8 to
    // 29.1, so no abort.
    return judge((scenarioLengthMs / 1000.0 - faultTimeS) * slope, data);
}

Zel::CommandSet BrisaLiteOracle::recoveryIntermittent(const Zel::Fault& fault, const AbortData& data) const {
    const std::string operation = "recoveryIntermittent";
    const double meanOffset = requireParameter(fault, operation, "MeanOffset");
    const double faultDuration = requireParameter(fault, operation, "MeanFaultDuration");
    const double nominalDuration = requireParameter(fault, operation, "MeanNominalDuration");
    // The size is the offset weighted by the share of time spent faulty: MeanOffset 30, fault
    // duration 2 and nominal duration 3 give 30 * 2 / 5 = 12, inside AC483's -7.0 to 23.0. When
    // both durations are zero the quotient is NaN, which judge treats as an abort.
    return judge(meanOffset * faultDuration / (nominalDuration + faultDuration), data);
}

double BrisaLiteOracle::calculateCostImpl(const Zel::FaultSet& faults, const Zel::CommandSet& commands) {
    const std::string operation = "calculateCostImpl";
    // At most one command can be priced; the message lists the whole set through put.
    if (commands.size() > 1) {
        std::ostringstream text;
        text << "More than one recovery command sent. Size = : " << commands.size() << ", commands = ";
        commands.put(text);
        throw recoverable_error(messageOf(operation, text.str()));
    }

    // No command, a value that is not a string and an empty string all count as sending nothing,
    // priced the same as the no-command string.
    const std::string sent = commands.empty() ? std::string() : actionOf(*commands.begin());
    if (!sent.empty() && sent != SYSTEM_COMMAND_ABORT_STRING && sent != SYSTEM_COMMAND_NO_COMMAND) {
        throw recoverable_error(messageOf(operation, "Unknown recovery command value."));
    }

    // The correct answer comes from the same table, so an unknown fault or a bad parameter throws
    // here with a message naming calculateRecoveryActionsImpl or one of the rules.
    const Zel::CommandSet correctSet = calculateRecoveryActionsImpl(faults);
    std::string correct;
    if (!correctSet.empty()) {
        auto text = dynamic_cast<const Zel::StringValue*>(correctSet.begin()->getValue());
        if (!text) {
            throw recoverable_error(messageOf(operation, "Unable to get the correct recovery command."));
        }
        correct = text->get();
    }

    // With Oracle's prices of 25 for an abort and 100 for a loss, a missed abort costs 125, a
    // needless abort costs 25 and agreement costs 0; commandCost is never charged here.
    const bool shouldAbort = correct == SYSTEM_COMMAND_ABORT_STRING;
    const bool aborted = sent == SYSTEM_COMMAND_ABORT_STRING;
    if (shouldAbort && !aborted) {
        return abortCost + lossCost;
    }
    if (!shouldAbort && aborted) {
        return abortCost;
    }
    return 0.0;
}

void BrisaLiteOracle::addAbortData(const std::string& key, ABORT_TYPE type, double lowerBound, double upperBound) {
    // emplace keeps the first entry for a key, so a repeated key would be ignored rather than
    // replace it; the AbortData constructor runs first and throws on a reversed band.
    abortData.emplace(key, AbortData(type, lowerBound, upperBound));
}

// Keys follow the component.mode form that calculateRecoveryActionsImpl builds. ALWAYS_ABORT and
// NO_ABORT entries keep the 0.0 default bounds, which nothing reads. Each component's intermittent
// band is narrower than its abrupt and drift bands.
void BrisaLiteOracle::fillFaultAbortData() {
    addAbortData("AC483.FailedOff", ALWAYS_ABORT);
    addAbortData("AC483.ResistanceOffset", ABRUPT, -16.8, 29.1);
    addAbortData("AC483.ResistanceDrift", DRIFT, -16.8, 29.1);
    addAbortData("AC483.IntermittentResistanceOffset", INTERMITTENT, -7.0, 23.0);
    addAbortData("BAT2.AbruptParasiticLoad", NO_ABORT);
    addAbortData("CB236.FailedOpen", ALWAYS_ABORT);
    addAbortData("CB236.StuckClosed", NO_ABORT);
    addAbortData("CB262.FailedOpen", ALWAYS_ABORT);
    addAbortData("CB266.FailedOpen", ALWAYS_ABORT);
    addAbortData("CB280.FailedOpen", ALWAYS_ABORT);
    addAbortData("DC485.FailedOff", ALWAYS_ABORT);
    addAbortData("DC485.ResistanceOffset", ABRUPT, -1.5, 2.5);
    addAbortData("DC485.ResistanceDrift", DRIFT, -1.5, 2.5);
    addAbortData("DC485.IntermittentResistanceOffset", INTERMITTENT, -0.55, 1.5);
    addAbortData("E240.Offset", NO_ABORT);
    addAbortData("E240.Stuck", NO_ABORT);
    addAbortData("E240.Drift", NO_ABORT);
    addAbortData("E240.IntermittentOffset", NO_ABORT);
    addAbortData("E242.Offset", NO_ABORT);
    addAbortData("E242.Stuck", NO_ABORT);
    addAbortData("E242.Drift", NO_ABORT);
    addAbortData("E242.IntermittentOffset", NO_ABORT);
    addAbortData("E265.Offset", NO_ABORT);
    addAbortData("E265.Stuck", NO_ABORT);
    addAbortData("E265.Drift", NO_ABORT);
    addAbortData("E265.IntermittentOffset", NO_ABORT);
    addAbortData("E281.Offset", NO_ABORT);
    addAbortData("E281.Stuck", NO_ABORT);
    addAbortData("E281.Drift", NO_ABORT);
    addAbortData("E281.IntermittentOffset", NO_ABORT);
    addAbortData("ESH244A.Stuck", NO_ABORT);
    addAbortData("EY244.StuckOpen", ALWAYS_ABORT);
    addAbortData("EY244.StuckClosed", NO_ABORT);
    addAbortData("EY260.StuckOpen", ALWAYS_ABORT);
    addAbortData("EY260.StuckClosed", NO_ABORT);
    addAbortData("EY272.StuckOpen", ALWAYS_ABORT);
    addAbortData("EY272.StuckClosed", NO_ABORT);
    addAbortData("EY275.StuckOpen", ALWAYS_ABORT);
    addAbortData("EY275.StuckClosed", NO_ABORT);
    addAbortData("EY284.StuckOpen", ALWAYS_ABORT);
    addAbortData("EY284.StuckClosed", NO_ABORT);
    addAbortData("FAN416.OverSpeed", ALWAYS_ABORT);
    addAbortData("FAN416.UnderSpeed", NO_ABORT);
    addAbortData("FAN416.FailedOff", ALWAYS_ABORT);
    addAbortData("INV2.FailedOff", ALWAYS_ABORT);
    addAbortData("ISH236.Stuck", NO_ABORT);
    addAbortData("IT240.Offset", ABRUPT, -3.5, 3.5);
    addAbortData("IT240.Stuck", ALWAYS_ABORT);
    addAbortData("IT240.Drift", DRIFT, -3.5, 3.5);
    addAbortData("IT240.IntermittentOffset", INTERMITTENT, -1.4, 1.4);
    addAbortData("IT267.Offset", ABRUPT, -0.5, 0.5);
    addAbortData("IT267.Stuck", ALWAYS_ABORT);
    addAbortData("IT267.Drift", DRIFT, -0.5, 0.5);
    addAbortData("IT267.IntermittentOffset", INTERMITTENT, -0.2, 0.2);
    addAbortData("IT281.Offset", ABRUPT, -0.5, 0.5);
    addAbortData("IT281.Stuck", ALWAYS_ABORT);
    addAbortData("IT281.Drift", DRIFT, -0.5, 0.5);
    addAbortData("IT281.IntermittentOffset", INTERMITTENT, -0.2, 0.2);
    addAbortData("ST516.Offset", ABRUPT, -180.0, 180.0);
    addAbortData("ST516.Stuck", ALWAYS_ABORT);
    addAbortData("ST516.Drift", DRIFT, -180.0, 180.0);
    addAbortData("ST516.IntermittentOffset", INTERMITTENT, -72.0, 72.0);
    addAbortData("TE228.Offset", NO_ABORT);
    addAbortData("TE228.Stuck", NO_ABORT);
    addAbortData("TE228.Drift", NO_ABORT);
    addAbortData("TE228.IntermittentOffset", NO_ABORT);
}

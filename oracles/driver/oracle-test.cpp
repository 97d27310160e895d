// Puts a fixed list of questions to both oracles and prints the engine-backed
// recovery answers with the processor time each took.
#include <ctime>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "oracles/BrisaLiteOracle.h"
#include "oracles/BrisaOracle.h"
#include <zel/BoolValue.h>
#include <zel/RealValue.h>
#include <zel/StringValue.h>

namespace {

using Parameters = std::vector<std::pair<std::string, double>>;

// Each parameter becomes a heap-allocated RealValue under its name. With no parameters,
// setParameters is never called.
Zel::Fault fault(const std::string& component, const std::string& mode, const Parameters& parameters = {}) {
    Zel::Fault made(component, mode);
    if (!parameters.empty()) {
        // The fault takes the values over.
        Zel::ValueMap values;
        for (const auto& [name, value] : parameters) {
            values[name] = new Zel::RealValue(value);
        }
        made.setParameters(std::move(values));
    }
    return made;
}

Zel::FaultSet faults(const std::vector<Zel::Fault>& list) { return Zel::FaultSet(list.begin(), list.end()); }

// Relay commands carry a BoolValue, the only value type the translator accepts for a non-system
// command.
Zel::Command relay(const std::string& id, bool value) {
    Zel::BoolValue held(value);
    return Zel::Command(id, &held);
}

// Uses the same "systemAction" identifier as SYSTEM_COMMAND_STRING, paired with a StringValue such
// as ABORT or NOP.
Zel::Command system(const std::string& action) {
    Zel::StringValue held(action);
    return Zel::Command("systemAction", &held);
}

Zel::CommandSet commands(const std::vector<Zel::Command>& list) { return Zel::CommandSet(list.begin(), list.end()); }

// Divides the tick difference by one million, so 2,500,000 ticks give 2.5.
double seconds(std::clock_t start) { return double(std::clock() - start) / 1e6; }

// Results return through the out-parameters, and only the calculateCost call itself is timed.
void testCost(Oracle& oracle, const Zel::FaultSet& faults, const Zel::CommandSet& commands, double& cost,
              double& elapsed) {
    const std::clock_t start = std::clock();
    cost = oracle.calculateCost(faults, commands);
    elapsed = seconds(start);
}

// Overwrites commands with the oracle's answer and times just that call.
void testRecovery(Oracle& oracle, const Zel::FaultSet& faults, Zel::CommandSet& commands, double& elapsed) {
    const std::clock_t start = std::clock();
    commands = oracle.calculateRecoveryActions(faults);
    elapsed = seconds(start);
}

// Sends each relay closure as its own one-command set, in this order, so the oracle holds all nine
// before any engine question is asked.
void prepareBrisaScenario1(Oracle& oracle) {
    for (const char* id :
         {"EY141_CL", "EY160_CL", "EY170_CL", "EY171_CL", "EY183_CL", "EY244_CL", "EY260_CL", "EY270_CL", "EY271_CL"}) {
        oracle.handleCommands(commands({relay(id, true)}));
    }
}

// Cost and time are both discarded and nothing is printed. An exception from calculateCost is not
// caught here, so it ends the program.
void askCost(Oracle& oracle, const Zel::FaultSet& faults, const Zel::CommandSet& commands) {
    double cost = 0.0;
    double elapsed = 0.0;
    testCost(oracle, faults, commands, cost, elapsed);
}

// Sets the line breaks of a printed block: SPACED adds an empty line after the time, CLOSE adds
// nothing, and SPLIT moves the time onto its own line.
enum class Layout { SPACED, CLOSE, SPLIT };

// For the empty fault set with a NOP answer in SPACED layout, this prints "For fault set : {  }",
// then "   { systemAction = 'NOP' }   computationTime = t", then an empty line.
void askRecovery(Oracle& oracle, const Zel::FaultSet& faults, Layout layout) {
    Zel::CommandSet answer;
    double elapsed = 0.0;
    testRecovery(oracle, faults, answer, elapsed);
    std::cout << "For fault set : ";
    faults.put(std::cout) << std::endl;
    std::cout << "   ";
    answer.put(std::cout);
    if (layout == Layout::SPLIT) {
        std::cout << std::endl;
    }
    std::cout << "   computationTime = " << elapsed << std::endl;
    if (layout == Layout::SPACED) {
        std::cout << std::endl;
    }
}

// Runs the lite oracle only for its errors and timing. Every cost and answer is discarded, so this
// whole section prints nothing.
void askLiteOracle(Oracle& lite) {
    askCost(lite, faults({}), commands({}));
    askCost(lite, faults({fault("ST516", "Offset", {{"Offset", -20.0}})}), commands({}));
    askCost(lite, faults({fault("AC483", "ResistanceOffset", {{"Offset", 35.0}})}), commands({}));
    askCost(lite,
            faults({fault("IT267", "IntermittentOffset",
                          {{"MeanOffset", 0.1}, {"MeanFaultDuration", 1.0}, {"MeanNominalDuration", 1.0}})}),
            commands({system("ABORT")}));
    askCost(lite, faults({fault("DC485", "ResistanceOffset", {{"Offset", -2.5}})}), commands({system("ABORT")}));
    Zel::CommandSet answer;
    double elapsed = 0.0;
    testRecovery(lite, faults({}), answer, elapsed);
    testRecovery(lite, faults({fault("FAN416", "UnderSpeed")}), answer, elapsed);
    testRecovery(lite, faults({fault("AC483", "FailedOff")}), answer, elapsed);
    testRecovery(lite, faults({fault("AC483", "ResistanceOffset", {{"Offset", 1.0}})}), answer, elapsed);
    testRecovery(lite, faults({fault("AC483", "ResistanceOffset", {{"Offset", 5.0}})}), answer, elapsed);
    // Catching every exception here lets the engine-backed section still run after the lite oracle
    // refuses the two-fault question.
    try {
        testRecovery(lite, faults({fault("EY244", "StuckOpen"), fault("CB262", "FailedOpen")}), answer, elapsed);
    } catch (...) {
        // The lite oracle answers for one fault only.
    }
}

// Every question goes to the oracle prepared by prepareBrisaScenario1. Each named fault set is
// reused with several command choices, among them none, an explicit NOP and an abort.
void askEngineCosts(Oracle& oracle) {
    const Zel::Command abort = system("ABORT");
    const auto lgt484 = faults({fault("LGT484", "FailedOff")});
    const auto ey170 = faults({fault("EY170", "StuckOpen")});
    const auto ey160 = faults({fault("EY160", "StuckOpen")});
    const auto lgt481 = faults({fault("LGT481", "FailedOff"), fault("IT140", "Stuck")});
    const auto ey244 = faults({fault("EY244", "StuckOpen"), fault("E140", "Stuck")});
    const auto inv2 = faults({fault("DC482", "FailedOff"), fault("INV2", "FailedOff")});
    const auto cb166 = faults({fault("CB166", "FailedOpen"), fault("EY270", "StuckOpen")});
    const auto ey141 = faults({fault("EY141", "StuckOpen")});

    askCost(oracle, faults({}), commands({}));
    askCost(oracle, faults({}), commands({relay("EY274_CL", true)}));
    askCost(oracle, faults({}), commands({abort}));
    askCost(oracle, lgt484, commands({}));
    askCost(oracle, lgt484, commands({relay("EY175_CL", true)}));
    askCost(oracle, lgt484, commands({abort}));
    askCost(oracle, ey170, commands({system("NOP")}));
    askCost(oracle, ey170, commands({relay("EY274_CL", true)}));
    askCost(oracle, ey170, commands({relay("EY274_CL", true), relay("EY275_CL", true)}));
    askCost(oracle, ey170, commands({abort}));
    askCost(oracle, ey160, commands({}));
    askCost(oracle, ey160, commands({relay("EY274_CL", true), relay("EY275_CL", true), relay("EY284_CL", true)}));
    askCost(oracle, ey160, commands({relay("EY274_CL", true), relay("EY275_CL", true)}));
    askCost(oracle, ey160, commands({relay("EY175_CL", true)}));
    askCost(oracle, ey160, commands({relay("EY341_CL", true)}));
    askCost(oracle, ey160, commands({abort}));
    askCost(oracle, lgt481, commands({}));
    askCost(oracle, lgt481, commands({relay("EY275_CL", true)}));
    askCost(oracle, lgt481, commands({abort}));
    askCost(oracle, ey244, commands({}));
    askCost(oracle, ey244, commands({relay("EY344_CL", true)}));
    askCost(oracle, ey244, commands({relay("EY175_CL", true)}));
    askCost(oracle, ey244, commands({abort}));
    askCost(oracle, inv2, commands({relay("EY284_CL", true), relay("EY174_CL", true), relay("EY175_CL", true)}));
    askCost(oracle, inv2, commands({}));
    askCost(oracle, inv2, commands({relay("EY284_CL", true), relay("EY174_CL", true)}));
    askCost(oracle, inv2, commands({abort}));
    askCost(oracle, cb166, commands({}));
    askCost(oracle, cb166, commands({abort}));
    askCost(oracle, cb166, commands({relay("EY274_CL", true), relay("EY275_CL", true), relay("EY174_CL", true)}));
    askCost(oracle, ey141, commands({relay("EY241_CL", true)}));
    askCost(oracle, ey141, commands({}));
}

// Prints twelve blocks: nine SPACED (the first for the empty set), two CLOSE and one SPLIT. The
// output therefore holds nine empty lines and ends on the split block's time line.
void askEngineRecoveries(Oracle& oracle) {
    const std::vector<std::vector<Zel::Fault>> spaced = {
        {},
        {fault("EY141", "StuckOpen")},
        {fault("EY160", "StuckOpen")},
        {fault("EY170", "StuckOpen")},
        {fault("ST515", "Stuck")},
        {fault("FAN415", "OverSpeed")},
        {fault("FAN415", "FailedOff")},
        {fault("FAN415", "UnderSpeed")},
        {fault("EY160", "StuckOpen"), fault("EY244", "StuckOpen")},
    };
    for (const auto& list : spaced) {
        askRecovery(oracle, faults(list), Layout::SPACED);
    }
    askRecovery(oracle,
                faults({fault("EY170", "StuckOpen"), fault("EY171", "StuckOpen"), fault("EY183", "StuckOpen"),
                        fault("EY244", "StuckOpen")}),
                Layout::CLOSE);
    askRecovery(oracle,
                faults({fault("EY170", "StuckOpen"), fault("EY171", "StuckOpen"), fault("EY183", "StuckOpen"),
                        fault("EY270", "StuckOpen"), fault("EY271", "StuckOpen")}),
                Layout::CLOSE);
    askRecovery(oracle, faults({fault("INV1", "FailedOff"), fault("INV2", "FailedOff")}), Layout::SPLIT);
}

} // namespace

// 240000 is the same scenario length, in milliseconds, that the lite oracle's tests use.
int main() {
    BrisaOracle oracle;
    BrisaLiteOracle lite(240000);
    try {
        // Runs before the scenario commands. Any exception is dropped so the rest of main still
        // runs.
        oracle.handleCommands(Zel::CommandSet());
    } catch (...) {
        // Nothing to store; a refusal would change nothing either.
    }
    // The lite section prints nothing, so these two start messages end up on adjacent lines of the
    // output.
    std::cout << "Starting tests for BrisaLiteOracle" << std::endl;
    askLiteOracle(lite);
    std::cout << "Starting tests for the BrisaOracle" << std::endl;
    // The scenario must be stored before the engine questions, because they are priced and
    // answered against it.
    prepareBrisaScenario1(oracle);
    askEngineCosts(oracle);
    askEngineRecoveries(oracle);
    return 0;
}

#include "oracles/BrisaOracle.h"

#include <array>
#include <exception>
#include <memory>
#include <optional>

#include "loading/Parameters.h"
#include "oracles/internal_error.h"
#include "oracles/recoverable_error.h"
#include "oracles/unrecoverable_error.h"
#include <zel/StringValue.h>
#include <zel/ZelConfig.h>
#include <zel/ZelException.h>

namespace {

const std::array<std::string, 5> FUNCTION_OUTPUTS = {"Function1.out", "Function2.out", "Function3.out", "Function4.out",
                                                     "Function5.out"};
const std::string LOST = "False";

Zel::CommandSet systemAction(const std::string& action) {
    Zel::StringValue value(action);
    Zel::CommandSet commands;
    commands.insert(Zel::Command(SYSTEM_COMMAND_STRING, &value));
    return commands;
}

// A missing configuration or BIN_DIR is a reason for the fallback path, so
// the framework's own exception type, not a standard one, is turned into one.
std::string configuredModelDirectory() {
    try {
        const Zel::ZelConfig* config = Zel::ZelConfig::getInstance();
        if (config) {
            return config->get("BIN_DIR") + "/models";
        }
    } catch (const Zel::ZelException&) {
    }
    throw std::runtime_error("BIN_DIR is not configured");
}

// Lifts the limit on candidates tried for one search and puts it back after,
// so that a recovery never depends on how far the harness lets a search go.
class UncappedRecoverySearch {
public:
    UncappedRecoverySearch()
        : parameters(VexoParameters::Parameters::getInstance()), toTry(parameters.getMaximumCandidatesToTry()) {
        parameters.setMaximumCandidatesToTry(VexoParameters::Parameters::UNBOUNDED);
    }
    ~UncappedRecoverySearch() { parameters.setMaximumCandidatesToTry(toTry); }
    UncappedRecoverySearch(const UncappedRecoverySearch&) = delete;
    UncappedRecoverySearch& operator=(const UncappedRecoverySearch&) = delete;

private:
    VexoParameters::Parameters& parameters;
    VexoParameters::Parameters::Count toTry;
};

} // namespace

BrisaOracle::BrisaOracle() : engine(nullptr, false) {
    try {
        engine.setOutputStream(std::string());
        engine.setErrorStream(std::string());
    } catch (const std::exception&) {
        throw unrecoverable_error("BrisaOracle::BrisaOracle(): Unable to set Vexo output or error stream.");
    }
    try {
        loadRecoveryModel(configuredModelDirectory());
    } catch (const std::exception&) {
        try {
            loadRecoveryModel("../models");
        } catch (const std::exception&) {
            throw unrecoverable_error("BrisaOracle::BrisaOracle(): Unable to load a Vexo model or harness file.");
        }
    }
}

void BrisaOracle::loadRecoveryModel(const std::string& directory) {
    engine.loadModel(directory + "/BrisaRecovery.vam");
    engine.loadHarness(directory + "/BrisaRecoveryHarness.vah");
}

// Here and in cost questions the empty name, an open command the model has no
// counterpart for, is passed over: the engine would refuse it, and once stored
// it would break every later question.
void BrisaOracle::handleCommandsImpl(const Zel::CommandSet& commands) {
    for (const std::string& name : translator.convertToVexo(commands)) {
        if (!name.empty()) {
            storedCommands.push_back(name);
        }
    }
}

// The closures that restore every function, when some within the closure
// limit do, cost at most that limit and so always beat an abort. Otherwise
// no closures pay: restoring part of the functions still costs a loss at least
// as large as an abort, so the answer is to carry on when what is lost costs
// no more than an abort, and to abort when it does.
Zel::CommandSet BrisaOracle::calculateRecoveryActionsImpl(const Zel::FaultSet& faults) {
    resetQuery();
    sendStoredCommands();
    sendFaults(faults);
    std::optional<Zel::CommandSet> restoring = runVexoRecovery();
    if (restoring) {
        return *restoring;
    }
    resetQuery();
    sendStoredCommands();
    sendFaults(faults);
    const bool carryOn = runVexoCost(Zel::CommandSet()) <= abortCost;
    return systemAction(carryOn ? SYSTEM_COMMAND_NO_COMMAND : SYSTEM_COMMAND_ABORT_STRING);
}

double BrisaOracle::calculateCostImpl(const Zel::FaultSet& faults, const Zel::CommandSet& commands) {
    resetQuery();
    sendStoredCommands();
    sendFaults(faults);
    return runVexoCost(commands);
}

void BrisaOracle::resetQuery() {
    timeStep = 0;
    try {
        engine.resetScenario();
    } catch (...) {
        throw unrecoverable_error("BrisaOracle::resetQuery(): Exception in resetting BrisaOracle.");
    }
}

void BrisaOracle::sendStoredCommands() {
    try {
        for (const std::string& name : storedCommands) {
            engine.reportCommand(timeStep, name);
            engine.step(timeStep, VexoAPI::Vexo::UNSPECIFIED_CANDIDATE_GENERATION_TIME);
            ++timeStep;
        }
    } catch (const std::exception& e) {
        throw unrecoverable_error(std::string("BrisaOracle::sendStoredCommands(): Vexo error: ") + e.what() + "\n");
    }
}

void BrisaOracle::sendFaults(const Zel::FaultSet& faults) {
    // A fault the model does not know is a bad question, not a broken oracle.
    try {
        for (const std::string& name : translator.convertToVexo(faults)) {
            engine.reportCommand(timeStep, name);
        }
    } catch (const std::exception& e) {
        throw recoverable_error(std::string("BrisaOracle::sendFaults(): Vexo error in reporting fault: ") + e.what() +
                                "\n");
    }
}

// The likeliest closures, within the closure limit, that explain every
// function working: the search is best first, so the first candidate found is
// the one of fewest closures and, among those, the likeliest. Empty when no
// closures within the limit restore every function.
std::optional<Zel::CommandSet> BrisaOracle::runVexoRecovery() {
    try {
        for (const std::string& output : FUNCTION_OUTPUTS) {
            engine.reportObservation(timeStep, output, "True");
        }
    } catch (const std::exception&) {
        throw internal_error("BrisaOracle::runVexoRecovery(): Vexo model function name or value incorrect.");
    }
    try {
        const UncappedRecoverySearch uncapped;
        engine.step(timeStep, VexoParameters::Parameters::UNBOUNDED_CANDIDATE_GENERATION_TIME);
    } catch (...) {
        // A search that found nothing shows as a diagnosis without candidates.
    }
    const std::unique_ptr<VexoAPI::Diagnosis> diagnosis = engine.getDiagnosis();
    if (!engine.allProcessingDone() || diagnosis->size() == 0) {
        return std::nullopt;
    }
    const VexoAPI::FaultCandidate& best = *(*diagnosis)[0];
    std::set<std::string> closures;
    for (unsigned long i = 0; i < best.size(); ++i) {
        closures.insert(best[i]->getToLocationName());
    }

    Zel::CommandSet commands = translator.convertToZel(closures);
    if (commands.empty()) {
        return systemAction(SYSTEM_COMMAND_NO_COMMAND);
    }
    return commands;
}

double BrisaOracle::runVexoCost(const Zel::CommandSet& commands) {
    double cost = 0.0;
    if (!reportCostCommands(commands, cost)) {
        return cost;
    }
    try {
        engine.step(timeStep, VexoAPI::Vexo::UNSPECIFIED_CANDIDATE_GENERATION_TIME);
    } catch (const std::exception&) {
        throw unrecoverable_error("BrisaOracle::runVexoCost(): Error stepping Vexo");
    }
    return cost + lostFunctionCost();
}

// Adds the price of the commands themselves; false when the set aborts, which
// ends the question without the engine. Otherwise the commands are reported.
bool BrisaOracle::reportCostCommands(const Zel::CommandSet& commands, double& cost) {
    bool aborting = false;
    for (const Zel::Command& command : commands) {
        const auto* text = dynamic_cast<const Zel::StringValue*>(command.getValue());
        const std::string value = text ? text->get() : std::string();
        if (value == SYSTEM_COMMAND_ABORT_STRING) {
            cost += abortCost;
            aborting = true;
        } else if (value != SYSTEM_COMMAND_NO_COMMAND) {
            cost += commandCost;
        }
    }
    if (aborting) {
        return false;
    }
    try {
        for (const std::string& name : translator.convertToVexo(commands)) {
            if (!name.empty()) {
                engine.reportCommand(timeStep, name);
            }
        }
    } catch (const std::exception& e) {
        throw recoverable_error(std::string("BrisaOracle::runVexoCost(): Vexo error in reporting command: ") +
                                e.what() + "\n");
    }
    return true;
}

double BrisaOracle::lostFunctionCost() {
    std::array<bool, FUNCTION_OUTPUTS.size()> lost{};
    try {
        const std::unique_ptr<VexoAPI::Diagnosis> diagnosis = engine.getDiagnosis();
        if (diagnosis->size() == 0) {
            throw internal_error("BrisaOracle::runVexoCost(): Vexo diagnosis contains no candidates");
        }
        const auto& values = (*diagnosis)[0]->getVariableValues();
        // A function the candidate holds no value for leaves the question
        // without an answer: at() throws and the catch below reports it.
        for (std::size_t i = 0; i < FUNCTION_OUTPUTS.size(); ++i) {
            lost[i] = values.at(FUNCTION_OUTPUTS[i]) == LOST;
        }
    } catch (const internal_error&) {
        throw;
    } catch (const std::exception& e) {
        throw internal_error(std::string("BrisaOracle::runVexoCost(): Error in getting function values: ") + e.what() +
                             "\n");
    }
    if (lost[0] || lost[2] || lost[4]) {
        return lossCost + abortCost;
    }
    if (lost[1] || lost[3]) {
        return abortCost;
    }
    return 0.0;
}

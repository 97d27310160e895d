// oracle-process [--scenario-length MS] [--scenario FILE] [--oracle lite|engine]: the oracle of a run (ports
// from $ZEL_HOME/Zel.cfg); stops on SIGINT or SIGTERM.
#include <iostream>
#include <memory>

#include <CLI/CLI.hpp>

#include "oracles/BrisaLiteOracle.h"
#include "oracles/BrisaOracle.h"
#include "peers/common/ScenarioFile.h"
#include "peers/common/StopSignal.h"
#include "peers/oracle/OracleProcess.h"
#include <zel/CommandData.h>
#include <zel/ZelException.h>

namespace {

// Collects the command sets of the scenario's time line in order and skips other records; without
// --scenario the list is empty, so while faults are active every command counts as the
// algorithm's.
std::vector<Zel::CommandSet> commandsOfScenario(const std::string& fileName) {
    std::vector<Zel::CommandSet> commands;
    if (fileName.empty()) {
        return commands;
    }
    const ScenarioFile scenario = ScenarioFile::read(fileName);
    for (const std::unique_ptr<Zel::ZelData>& entry : scenario.timeline()) {
        if (auto command = dynamic_cast<const Zel::CommandData*>(entry.get())) {
            commands.push_back(command->getCommands());
        }
    }
    return commands;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app("Answers recovery and cost questions of a run", "oracle-process");
    // Zero unless given, and passed only to the lite oracle, which judges drifts against it.
    long scenarioLength = 0;
    std::string scenario;
    std::string oracleName = "lite";
    app.add_option("--scenario-length", scenarioLength,
                   "Length of the scenario in milliseconds, against which drifts are judged")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--scenario", scenario,
                   "The run's scenario: its commands are the scenario's, any other the algorithm's")
        ->check(CLI::ExistingFile);
    // capture_default_str makes the help show lite as the default.
    app.add_option("--oracle", oracleName, "lite, or engine for the full testbed's recovery model")
        ->capture_default_str()
        ->check(CLI::IsMember({"lite", "engine"}));
    CLI11_PARSE(app, argc, argv);

    StopSignal::install();
    try {
        std::unique_ptr<Oracle> oracle;
        // engine builds the full testbed's oracle, which takes no scenario length; otherwise,
        // which the IsMember check limits to lite, the lite oracle is built.
        if (oracleName == "engine") {
            oracle = std::make_unique<BrisaOracle>();
        } else {
            oracle = std::make_unique<BrisaLiteOracle>(scenarioLength);
        }
        OracleProcess process(RecoveryPricing(std::move(oracle), commandsOfScenario(scenario)));
        return process.run();
    } catch (const Zel::ZelException& e) {
        std::cerr << "oracle-process: " << e.what() << std::endl;
    } catch (const std::exception& e) {
        std::cerr << "oracle-process: " << e.what() << std::endl;
    }
    return 1;
}

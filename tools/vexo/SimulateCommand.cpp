#include "tools/vexo/SimulateCommand.h"

#include <fstream>
#include <iostream>
#include <memory>
#include <stdexcept>

#include "tools/vexo/ScenarioSimulation.h"

namespace {

// "TIME:NAME", the time in seconds.
VexoTools::ScenarioSimulation::Event eventOf(const std::string& text) {
    const std::size_t colon = text.find(':');
    std::size_t used = 0;
    double time = -1.0;
    try {
        time = std::stod(text.substr(0, colon), &used);
    } catch (const std::exception&) {
    }
    if (colon == std::string::npos || used != colon || time < 0.0 || colon + 1 == text.size()) {
        throw std::runtime_error("An event is TIME:NAME with a time in seconds, not '" + text + "'");
    }
    return {time, text.substr(colon + 1)};
}

} // namespace

void addSimulateCommand(CLI::App& app, int& status) {
    auto options = std::make_shared<VexoTools::ScenarioSimulation::Options>();
    auto faults = std::make_shared<std::vector<std::string>>();
    auto commands = std::make_shared<std::vector<std::string>>();
    auto out = std::make_shared<std::string>();
    CLI::App* command = app.add_subcommand(
        "simulate", "Predict a model's outputs under commands and mode changes and write them as a scenario");
    command->add_option("MODEL", options->model, "Model file (.vam or .vxm)")->required();
    command->add_option("HARNESS", options->harness, "Harness file (.vah)")->required();
    command->add_option("--until", options->until, "Last time, in seconds")->required();
    command->add_option("--step", options->step, "Time between readings, in seconds")->required();
    command->add_option("--fault", *faults, "TIME:COMPONENT.MODE, a mode change (repeatable)");
    command->add_option("--command", *commands, "TIME:NAME, a model command (repeatable)");
    command->add_option("--seed", options->seed, "Seed of the sensor noise")->capture_default_str();
    command->add_option("--mapping", options->mapping, "Write testbed names from this mapping file");
    command->add_option("--out", *out, "Scenario file to write (default: standard output)");
    command->callback([options, faults, commands, out, &status] {
        try {
            for (const std::string& fault : *faults) {
                options->faults.push_back(eventOf(fault));
            }
            for (const std::string& name : *commands) {
                options->commands.push_back(eventOf(name));
            }
            std::ofstream file;
            if (!out->empty()) {
                file.open(*out);
                if (!file) {
                    throw std::runtime_error("Cannot write " + *out);
                }
            }
            VexoTools::ScenarioSimulation(*options, out->empty() ? std::cout : file).execute();
            status = 0;
        } catch (const std::exception& e) {
            std::cerr << e.what() << "\n";
            status = 1;
        }
    });
}

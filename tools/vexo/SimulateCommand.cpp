/*
 * Registers the simulate subcommand: the command-line options fill an Options object and two raw
 * lists of event texts, and the callback, run after parsing, turns each --fault and --command text
 * into an event, runs a ScenarioSimulation into a string stream, then prints the result or writes
 * it whole to the --out file. Any exception from event parsing, simulation or writing goes to
 * standard error and sets status to 1; success sets it to 0. The option targets live in shared
 * pointers so the callback, which outlives this function, keeps them alive.
 */
#include "tools/vexo/SimulateCommand.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "tools/vexo/ScenarioSimulation.h"

namespace {

// "TIME:NAME", the time in seconds.
VexoTools::ScenarioSimulation::Event eventOf(const std::string& text) {
    // Without a colon, npos makes substr take the whole text, but used can never equal npos, so
    // the check below still rejects it.
    const std::size_t colon = text.find(':');
    std::size_t used = 0;
    double time = -1.0;
    // stod throws when the text before the colon holds no number or is out of range; the empty
    // catch leaves time at -1.0 so the check below rejects it.
    try {
        time = std::stod(text.substr(0, colon), &used);
    } catch (const std::exception&) {
    }
    // "2.5:Valve.stuck" gives colon 3, used 3, time 2.5 and name "Valve.stuck"; "2.5x:V" fails
    // because used is 3 but colon is 4, and "3:" fails because the name is empty.
    if (colon == std::string::npos || used != colon || time < 0.0 || colon + 1 == text.size()) {
        throw std::runtime_error("An event is TIME:NAME with a time in seconds, not '" + text + "'");
    }
    return {time, text.substr(colon + 1)};
}

// Through a temporary file beside the target, renamed over it once complete: the target is never
// partial, and an earlier one stays as it was when writing fails.
void writeWhole(const std::string& fileName, const std::string& text) {
    // The process id in the suffix keeps two runs writing the same target from sharing one
    // temporary file.
    const std::string temporary = fileName + ".part" + std::to_string(getpid());
    std::ofstream file(temporary);
    file << text;
    file.close();
    std::error_code error;
    // The rename happens only after the stream closed without failure, so a failed write never
    // replaces the target.
    if (!file.fail()) {
        std::filesystem::rename(temporary, fileName, error);
    }
    if (file.fail() || error) {
        // Reached on a failed write or a failed rename; the temporary is removed and any error
        // from removing it is ignored, since the throw follows regardless.
        std::filesystem::remove(temporary, error);
        throw std::runtime_error("Cannot write " + fileName);
    }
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
    // status is captured by reference, so the caller's variable must outlive parsing, which runs
    // this callback.
    command->callback([options, faults, commands, out, &status] {
        try {
            for (const std::string& fault : *faults) {
                options->faults.push_back(eventOf(fault));
            }
            for (const std::string& name : *commands) {
                options->commands.push_back(eventOf(name));
            }
            // Nothing is written until the whole scenario is.
            std::ostringstream scenario;
            VexoTools::ScenarioSimulation(*options, scenario).execute();
            if (out->empty()) {
                std::cout << scenario.str();
            } else {
                writeWhole(*out, scenario.str());
            }
            // Only reached once the scenario has been printed or the file renamed into place.
            status = 0;
        } catch (const std::exception& e) {
            std::cerr << e.what() << "\n";
            status = 1;
        }
    });
}

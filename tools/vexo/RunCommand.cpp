/*
 * Registers the run subcommand. CLI11 fills a shared Options object while parsing, and the
 * callback it invokes afterwards hands that object to a ScenarioRun whose outcome becomes status:
 * 0 when the search completed, INCOMPLETE_SEARCH when it stopped at a limit, and 1 on any
 * exception.
 */
#include "tools/vexo/RunCommand.h"

#include <iostream>
#include <memory>
#include <stdexcept>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "tools/vexo/ScenarioRun.h"

namespace {

// The diagnosis was printed, but the search behind it stopped at a limit.
constexpr int INCOMPLETE_SEARCH = 3;

} // namespace

void addRunCommand(CLI::App& app, int& status) {
    // Shared ownership is needed because the parser writes into these fields, and the callback
    // reads them, after addRunCommand has returned.
    auto options = std::make_shared<VexoTools::ScenarioRun::Options>();
    CLI::App* command = app.add_subcommand("run", "Diagnose a whole scenario and print the final diagnosis");
    command->add_option("MODEL", options->model, "Model file (.vam or .vxm)")->required();
    command->add_option("HARNESS", options->harness, "Harness file (.vah or .vxh)")->required();
    command->add_option("SCENARIO", options->scenario, "Scenario file (.vas), or - for standard input")->required();
    command->add_flag("--json", options->json, "Print the diagnosis as one JSON document");
    command->add_flag("--every-step", options->everyStep,
                      "Print the diagnosis after each scenario time (JSON lines with --json)");
    command->add_option("--trace", options->trace, "Keep the engine trace in this file");
    command->callback([options, &status] {
        // The progress line uses carriage returns and escape codes, so it is only turned on when
        // the error stream is a terminal and never written into redirected logs.
        options->progress = isatty(STDERR_FILENO) != 0;
        try {
            status = VexoTools::ScenarioRun(*options, std::cout, std::cerr).execute() ? 0 : INCOMPLETE_SEARCH;
        } catch (const std::exception& e) {
            std::cerr << e.what() << "\n";
            // Scripts reading the JSON output find the error there too.
            if (options->json) {
                std::cout << nlohmann::json{{"error", e.what()}}.dump() << "\n";
            }
            status = 1;
        }
    });
}

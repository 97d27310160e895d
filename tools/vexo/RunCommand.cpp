#include "tools/vexo/RunCommand.h"

#include <iostream>
#include <memory>
#include <stdexcept>
#include <unistd.h>

#include "tools/vexo/ScenarioRun.h"

void addRunCommand(CLI::App& app, int& status) {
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
        options->progress = isatty(STDERR_FILENO) != 0;
        try {
            VexoTools::ScenarioRun(*options, std::cout, std::cerr).execute();
            status = 0;
        } catch (const std::exception& e) {
            std::cerr << e.what() << "\n";
            status = 1;
        }
    });
}

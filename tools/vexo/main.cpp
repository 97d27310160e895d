// vexo: command-line front end of the diagnosis engine. Each subcommand lives in
// its own file and registers itself here.
#include <algorithm>
#include <iostream>
#include <string>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "loading/Parameters.h"
#include "tools/vexo/CheckCommand.h"
#include "tools/vexo/ConvertCommand.h"
#include "tools/vexo/RunCommand.h"
#include "tools/vexo/SimulateCommand.h"

int main(int argc, char** argv) {
    CLI::App app("Vexo diagnosis engine tools", "vexo");
    app.require_subcommand(1);
    int status = 0;
    addCheckCommand(app, status);
    addConvertCommand(app, status);
    addRunCommand(app, status);
    addSimulateCommand(app, status);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << e.what() << "\n"
                  << (app.get_subcommands().empty() ? app.help() : app.get_subcommands().front()->help());
        // Asked for JSON, a script gets the error as JSON too, even when the arguments are wrong.
        if (std::find(argv + 1, argv + argc, std::string("--json")) != argv + argc) {
            std::cout << nlohmann::json{{"error", e.what()}}.dump() << "\n";
        }
        return 2;
    }
    VexoParameters::Parameters::destroy();
    return status;
}

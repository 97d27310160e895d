// scenario-loader SCENARIO: the loader of a run (ports from $ZEL_HOME/Zel.cfg).
#include <iostream>

#include <CLI/CLI.hpp>

#include "peers/common/StopSignal.h"
#include "peers/loader/ScenarioLoader.h"
#include <zel/ZelException.h>

// A scenario that cannot be read, or a loader that fails with a Zel exception, ends the process
// here with status 1, before anything is handed over.
int main(int argc, char** argv) {
    CLI::App app("Loads a scenario and hands it to the data source of a run", "scenario-loader");
    std::string fileName;
    app.add_option("SCENARIO", fileName, "Scenario file of record lines")->required();
    CLI11_PARSE(app, argc, argv);

    // Installed before the loader starts waiting, so that a stop signal can end its waits for a
    // status.
    StopSignal::install();
    try {
        ScenarioLoader loader(ScenarioFile::read(fileName));
        return loader.run();
    } catch (const Zel::ZelException& e) {
        std::cerr << "scenario-loader: " << e.what() << std::endl;
        return 1;
    }
}

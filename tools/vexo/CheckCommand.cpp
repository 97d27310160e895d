/*
 * Implements the "check" subcommand, which loads a model, then a harness if one is given, then a
 * scenario if one is given, printing a section for each stage after that stage loads. The stages
 * run strictly in that order, and each one needs the one before it. The first failure throws the
 * reader's message, which skips every later stage. The callback catches it, prints it to stderr
 * and sets status to 1; status becomes 0 only when the whole check returns.
 */
#include "tools/vexo/CheckCommand.h"

#include <iostream>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

#include "filters/StateSpaceCheck.h"
#include "loading/ConstraintParserState.h"
#include "loading/Reader.h"
#include "loading/Scenario.h"
#include "loading/ScenarioReader.h"
#include "model/HybridState.h"
#include "model/SystemModel.h"
#include "tools/check/ModelSummary.h"

namespace {

struct CheckFiles {
    std::string model;
    std::string harness;
    std::string scenario;
};

// Reads the whole scenario; a bad line ends the check with its message.
void readScenario(VexoReaders::ScenarioReader& reader) {
    // Loops until the reader reports no telemetry left, passing the largest double as the time
    // argument on every call.
    while (reader.hasMoreTelemetry()) {
        reader.getTelemetry(std::numeric_limits<double>::max());
    }
}

// Accepted but doubtful input, such as a misspelt attribute, is listed under its file.
void printWarnings(const VexoReaders::Reader& reader) {
    for (const auto& warning : reader.getWarnings()) {
        std::cout << "  Warning: " << warning << "\n";
    }
}

// Prints each file's section once it has loaded; throws the reader's message at the first failure.
void check(const CheckFiles& files) {
    VexoSystemModel::SystemModel model;
    VexoReaders::Reader reader;
    ModelSummary summary(model);
    VexoLoaders_Impl::initializeParsing();
    if (!reader.readModel(model, files.model)) {
        throw std::runtime_error(reader.getErrorMessage());
    }
    std::cout << "Model: " << files.model << "\n";
    printWarnings(reader);
    summary.printModel(std::cout);
    summary.printModelWarnings(std::cout);
    if (files.harness.empty()) {
        return;
    }
    // The unique_ptr owns the state that initializeModel returns; a null result means the harness
    // did not load.
    std::unique_ptr<VexoSystemModel::HybridState> state(reader.initializeModel(model, files.harness));
    if (!state) {
        throw std::runtime_error(reader.getErrorMessage());
    }
    // Runs before the "Harness:" line, so if this check throws, no harness section is printed.
    VexoFilters_Impl::StateSpaceCheck::checkForRun(model, state->getLocations());
    std::cout << "Harness: " << files.harness << "\n";
    printWarnings(reader);
    summary.printHarness(std::cout);
    if (files.scenario.empty()) {
        return;
    }
    // Declared before its reader, so it is destroyed after the reader that fills it.
    VexoScenarioManager::Scenario scenario;
    std::unique_ptr<VexoReaders::ScenarioReader> scenarioReader(reader.createScenarioReader(files.scenario, scenario));
    if (!scenarioReader) {
        throw std::runtime_error(reader.getErrorMessage());
    }
    readScenario(*scenarioReader);
    std::cout << "Scenario: " << files.scenario << "\n";
    summary.printScenario(std::cout, scenario);
    summary.printScenarioWarnings(std::cout, scenario);
}

} // namespace

void addCheckCommand(CLI::App& app, int& status) {
    // The options bind to fields of this shared struct, and the callback holds a copy of the
    // pointer, so the fields outlive this function.
    auto files = std::make_shared<CheckFiles>();
    CLI::App* command = app.add_subcommand("check", "Load a model and, when given, a harness and a scenario, and "
                                                    "print what was loaded");
    command->add_option("MODEL", files->model, "Model file (.vam or .vxm)")->required();
    command->add_option("HARNESS", files->harness, "Harness file (.vah or .vxh)");
    // A scenario is accepted only together with a harness, matching the stage order in check.
    command->add_option("SCENARIO", files->scenario, "Scenario file (.vas)")->needs("HARNESS");
    // status is captured by reference, so the caller's int must stay alive until the app has run
    // its callbacks.
    command->callback([files, &status] {
        try {
            check(*files);
            status = 0;
        } catch (const std::exception& e) {
            std::cerr << e.what() << "\n";
            status = 1;
        }
    });
}

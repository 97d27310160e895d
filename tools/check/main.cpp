// vexo-check: loads a model and, when given, a harness and a scenario, and
// prints what was loaded or the reader's message.
#include <iostream>
#include <limits>
#include <memory>
#include <stdexcept>

#include "ConstraintParserState.h"
#include "HybridState.h"
#include "ModelSummary.h"
#include "Parameters.h"
#include "Reader.h"
#include "Scenario.h"
#include "ScenarioReader.h"
#include "SystemModel.h"

namespace {

int fail(const std::string& message)
{
    std::cerr << message << "\n";
    return 1;
}

// Reads the whole scenario; a bad line ends the check with its message.
void readScenario(VexoReaders::ScenarioReader& reader)
{
    // Keeps pulling telemetry until the reader reports none left, filling the scenario that
    // createScenarioReader was given.
    while (reader.hasMoreTelemetry())
        reader.getTelemetry(std::numeric_limits<double>::max());
}

// Each stage runs only if its argument is given. A failing stage prints the reader's message to
// stderr and returns 1, and a missing later argument returns 0 after what was printed so far.
int check(int argc, char** argv)
{
    VexoSystemModel::SystemModel model;
    VexoReaders::Reader reader;
    // The summary holds a reference to model, which readModel fills afterwards.
    ModelSummary summary(model);
    VexoLoaders_Impl::initializeParsing();
    if (!reader.readModel(model, argv[1]))
        return fail(reader.getErrorMessage());
    std::cout << "Model: " << argv[1] << "\n";
    summary.printModel(std::cout);
    if (argc < 3)
        return 0;
    // The unique_ptr owns the returned state; null means the harness did not load.
    std::unique_ptr<VexoSystemModel::HybridState> state(reader.initializeModel(model, argv[2]));
    if (!state)
        return fail(reader.getErrorMessage());
    std::cout << "Harness: " << argv[2] << "\n";
    summary.printHarness(std::cout);
    if (argc < 4)
        return 0;
    VexoScenarioManager::Scenario scenario;
    std::unique_ptr<VexoReaders::ScenarioReader> scenarioReader(reader.createScenarioReader(argv[3], scenario));
    if (!scenarioReader)
        return fail(reader.getErrorMessage());
    try {
        readScenario(*scenarioReader);
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    std::cout << "Scenario: " << argv[3] << "\n";
    summary.printScenario(std::cout, scenario);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // Accepts a model, then an optional harness, then an optional scenario; any other count exits
    // with 2.
    if (argc < 2 || argc > 4) {
        std::cerr << "usage: " << argv[0] << " MODEL.vam [HARNESS.vah [SCENARIO.vas]]\n";
        return 2;
    }
    const int status = check(argc, argv);
    // Reached on every result of check, failures included, because check returns rather than
    // exits.
    VexoParameters::Parameters::destroy();
    return status;
}

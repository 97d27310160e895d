// Load time of generated models and scenarios: it must grow linearly with the
// number of declarations and scenario lines.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>

#include "loading/ConstraintParserState.h"
#include "loading/Parameters.h"
#include "loading/Reader.h"
#include "loading/Scenario.h"
#include "loading/ScenarioReader.h"
#include "model/HybridState.h"
#include "model/SystemModel.h"

namespace {

// Sets both the constraint lines each component gets (eight chained ones plus two more) and the
// per-component count reported by ModelLoad.
const int CONSTRAINTS_PER_COMPONENT = 10;

// Each component: two locations, a fault transition, ten variables, ten constraints.
std::string modelText(int components) {
    std::ostringstream text;
    // These two Domain lines are the 2 added to the declaration count in ModelLoad.
    text << "Domain Level Interval 0 100\nDomain Mode Enumeration ( idle busy )\n";
    for (int c = 0; c < components; ++c) {
        const std::string n = "C" + std::to_string(c);
        text << "Component " << n << "\nLocation " << n << ".ok " << n << "\nLocation " << n << ".bad " << n << "\n";
        text << "Command " << n << ".go\nVariable " << n << ".m Enumeration false Mode\n";
        for (int v = 0; v < 8; ++v) {
            text << "Variable " << n << ".v" << v << " Real false Level\n";
        }
        text << "Variable " << n << ".out Real false NONE\n";
        for (int k = 0; k < CONSTRAINTS_PER_COMPONENT - 2; ++k) {
            // Chains v(k+1) to vk for k from 0 to 7; k=7 gives "C0.v0=C0.v7*2+1", so the eight
            // constraints close a cycle through all eight level variables, each guarded by the ok
            // location.
            text << "Constraint " << n << ".v" << (k + 1) % 8 << "=" << n << ".v" << k << "*2+1 " << n << ".ok true\n";
        }
        // These two constraints have no guard, so they hold in every location: out follows v0, and
        // the mode variable is tied to the go command.
        text << "Constraint " << n << ".out=" << n << ".v0 NONE\nConstraint (" << n << ".m=busy)=" << n << ".go NONE\n";
        text << "Transition " << n << ".ok " << n << ".bad 0.01 UNGUARDED\n";
    }
    return text.str();
}

std::string harnessText(int components) {
    std::ostringstream text;
    for (int c = 0; c < components; ++c) {
        // Only out of each component is declared here as output; the scenario observes nothing
        // else.
        text << "Component C" << c << " ok\nOutputVariable C" << c << ".out 0.1\n";
    }
    return text.str();
}

std::string scenarioText(int lines, int components) {
    std::ostringstream text;
    for (int i = 0; i < lines; ++i) {
        // Ten lines share each time stamp (i/10), components are taken in turn, and values cycle
        // through 0 to 6; with 500 components, i=23 gives "2 OBSERVE C23.out 2".
        text << i / 10 << " OBSERVE C" << i % components << ".out " << i % 7 << "\n";
    }
    return text.str();
}

std::string writeFile(const std::string& name, const std::string& text) {
    // The name is fixed, so each Arg value overwrites the file the previous one wrote.
    const std::string path = "/tmp/bench_loading_" + name;
    std::ofstream(path) << text;
    return path;
}

void loadModel(VexoSystemModel::SystemModel& model, const std::string& file, benchmark::State& state) {
    // Called before every read, so each timed load starts its parser setup afresh.
    VexoLoaders_Impl::initializeParsing();
    VexoReaders::Reader reader;
    if (!reader.readModel(model, file)) {
        state.SkipWithError(reader.getErrorMessage().c_str());
    }
}

void ModelLoad(benchmark::State& state) {
    const int components = static_cast<int>(state.range(0));
    const std::string file = writeFile("model.vam", modelText(components));
    for (auto _ : state) {
        // A fresh model per iteration, so the time also includes freeing the previous model at the
        // end of the loop body.
        VexoSystemModel::SystemModel model;
        loadModel(model, file, state);
    }
    const long declarations = components * (16L + CONSTRAINTS_PER_COMPONENT) + 2;
    state.counters["declarations"] = static_cast<double>(declarations);
    state.counters["per_declaration"] = benchmark::Counter(static_cast<double>(declarations * state.iterations()),
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetComplexityN(declarations);
    std::remove(file.c_str());
}

void ScenarioLoad(benchmark::State& state) {
    // The model size is fixed so that only the scenario length varies between Arg values.
    const int components = 500;
    const int lines = static_cast<int>(state.range(0));
    const std::string model = writeFile("scenario_model.vam", modelText(components));
    const std::string harness = writeFile("scenario_harness.vah", harnessText(components));
    const std::string scenarioFile = writeFile("scenario.vas", scenarioText(lines, components));
    VexoSystemModel::SystemModel systemModel;
    loadModel(systemModel, model, state);
    VexoReaders::Reader reader;
    std::unique_ptr<VexoSystemModel::HybridState> initial(reader.initializeModel(systemModel, harness));
    for (auto _ : state) {
        VexoScenarioManager::Scenario scenario;
        std::unique_ptr<VexoReaders::ScenarioReader> scenarioReader(
            reader.createScenarioReader(scenarioFile, scenario));
        // Drains every telemetry line, so the time covers reading the whole file.
        while (scenarioReader->hasMoreTelemetry()) {
            scenarioReader->getTelemetry(std::numeric_limits<double>::max());
        }
    }
    state.counters["per_line"] = benchmark::Counter(static_cast<double>(lines * state.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetComplexityN(lines);
    // The initial state is freed while systemModel still exists, before the files are removed.
    initial.reset();
    for (const auto& file : {model, harness, scenarioFile}) {
        std::remove(file.c_str());
    }
}

} // namespace

// Each argument doubles the previous one, so a linear load shows as doubling time, and
// Complexity() fits the growth from SetComplexityN.
BENCHMARK(ModelLoad)->Arg(125)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(ScenarioLoad)->Arg(2500)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity();

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Released once, after every benchmark has run.
    VexoParameters::Parameters::destroy();
    return 0;
}

// Copying, saving and restoring hybrid states of a model with a few hundred variables: the
// reasoner does this for every candidate and every tested time.
#include <benchmark/benchmark.h>

#include <memory>

#include "model/Bindings.h"
#include "model/HybridState.h"
#include "model/NameService.h"
#include "model/SystemModel.h"
#include "model/SystemModelFactory.h"
#include "model/Variable.h"
#include "values/RealValue.h"

using namespace VexoSystemModel;

namespace {

// Builds 20 components with one location each, then stateCount state variables valued 0 to
// stateCount-1, plus one output variable for each of them.
struct Fixture {
    explicit Fixture(int stateCount) {
        NameService::destroy();
        model = std::make_unique<SystemModel>();
        SystemModelFactory factory(*model);
        for (unsigned long i = 0; i < 20; ++i) {
            const Component* component = factory.createComponent(i, nullptr);
            factory.createLocation(*component);
            // The location just created is the component's first, so the system location holds
            // exactly one location per component.
            locations.push_back(component->getLocations()[0]);
        }
        HybridState::ValueMap values;
        for (int i = 0; i < stateCount; ++i) {
            const Variable* state = factory.createRealVariable(true, nullptr);
            values[state] = new VexoValue::RealValue(i, nullptr, true);
            model->addOutputVariable(*factory.createRealVariable(false, nullptr));
        }
        state = std::make_unique<HybridState>(SystemLocation(locations.data(), *model), values, *model, true);
    }
    ~Fixture() {
        state.reset();
        model.reset();
    }

    std::unique_ptr<SystemModel> model;
    std::vector<const Location*> locations;
    std::unique_ptr<HybridState> state;
};

void BM_CopyHybridState(benchmark::State& run) {
    Fixture fixture(static_cast<int>(run.range(0)));
    for (auto _ : run) {
        // The copy is built and destroyed inside every iteration, so the timing covers both.
        HybridState copy(*fixture.state);
        // Reading the size keeps the copy from being optimized away.
        benchmark::DoNotOptimize(copy.getStateValues().size());
    }
    run.SetItemsProcessed(run.iterations());
}

void BM_SaveHybridState(benchmark::State& run) {
    Fixture fixture(static_cast<int>(run.range(0)));
    for (auto _ : run) {
        // Each iteration saves into the same state, overwriting what the previous iteration saved.
        fixture.state->saveFromSystemModel(fixture.model->getBindings());
    }
    run.SetItemsProcessed(run.iterations());
}

void BM_RestoreHybridState(benchmark::State& run) {
    Fixture fixture(static_cast<int>(run.range(0)));
    for (auto _ : run) {
        // Restores the same saved values every time, so each iteration does the same work.
        fixture.state->restoreToSystemModel(fixture.model->getBindings());
    }
    run.SetItemsProcessed(run.iterations());
}

} // namespace

BENCHMARK(BM_CopyHybridState)->Arg(100)->Arg(300);
BENCHMARK(BM_SaveHybridState)->Arg(100)->Arg(300);
BENCHMARK(BM_RestoreHybridState)->Arg(100)->Arg(300);
BENCHMARK_MAIN();

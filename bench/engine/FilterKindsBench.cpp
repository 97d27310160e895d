// One time step of each kind of filter on the same generated linear model: n states, each decaying
// towards its neighbour and a common input, and one output per state.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "bench/engine/CloneSaving.h"
#include "bench/engine/StepCost.h"
#include "filters/ConstraintSystem.h"
#include "filters/Filter.h"
#include "filters/KalmanFilter.h"
#include "filters/SolvedConstraintSystem.h"
#include "filters/StateSpaceEquationFilter.h"
#include "loading/ConstraintParserState.h"
#include "loading/Parameters.h"
#include "loading/SymbolTable.h"
#include "loading/SystemModelLoader.h"
#include "loading/Telemetry.h"
#include "model/HybridState.h"
#include "model/NameService.h"
#include "model/SystemLocation.h"
#include "model/SystemModel.h"
#include "model/Variable.h"
#include "reasoning/Candidate.h"
#include "values/RealValue.h"

using namespace VexoSystemModel;

namespace {

// Warm steps measured for each kind and for its clone-saving reference.
constexpr int STEPS_PER_COST = 50;

// Builds a single-component, single-location model by parsing constraint text through the loader:
// n states x0 to x(n-1), each starting at 1.0, one output y per state, and one input u reported as
// 1.0.
struct LinearModel {
    explicit LinearModel(int n) {
        // Clears the global name service and resets the parameters before building, so each
        // construction within one run starts from the same global state; the parser is prepared
        // before the loader reads any constraint text.
        NameService::destroy();
        VexoParameters::Parameters::getInstance().reset();
        VexoLoaders_Impl::initializeParsing();
        model = std::make_unique<SystemModel>();
        loader = std::make_unique<VexoLoaders::SystemModelLoader>(*model, true);
        loader->createComponent("Plant", nullptr);
        const Location* running = loader->createLocation("Run", "Plant");
        const Variable* u = loader->createVariable("u", "Real", false, "");
        u->makeInput();
        model->addInputVariable(*u);
        HybridState::ValueMap values;
        for (int i = 0; i < n; ++i) {
            const std::string x = "x" + std::to_string(i);
            // The map gets each x with its initial value 1.0, and the hybrid state built below
            // takes it.
            values[loader->createVariable(x, "Real", true, "")] = new VexoValue::RealValue(1.0, nullptr, true);
            const Variable* y = loader->createVariable("y" + std::to_string(i), "Real", false, "");
            y->makeOutput();
            model->addOutputVariable(*y);
        }
        for (int i = 0; i < n; ++i) {
            const std::string x = "x" + std::to_string(i);
            // With n = 3 this yields "x0D = -1 * x0 + 0.1 * x1 + u", "x1D = -1 * x1 + 0.1 * x2 +
            // u" and "x2D = -1 * x2 + u", since the last state has no neighbour.
            const std::string next = i + 1 < n ? " + 0.1 * x" + std::to_string(i + 1) : "";
            loader->createConstraint(x + "D = -1 * " + x + next + " + u", "", "false");
            // Each output is its state plus one, e.g. "y0 = x0 + 1".
            loader->createConstraint("y" + std::to_string(i) + " = " + x + " + 1", "", "false");
        }
        // One entry, because the model has exactly one component.
        const Location* map[1] = {running};
        state = std::make_unique<HybridState>(SystemLocation(map, *model), values, *model, false);
        telemetry.reportInputVariableValue(*u, new VexoValue::RealValue(1.0, nullptr, true));
    }
    // Releases the state and the loader before the model they were built over, then drops the
    // parameters singleton that the constructor reset.
    ~LinearModel() {
        state.reset();
        loader.reset();
        model.reset();
        VexoParameters::Parameters::destroy();
    }

    std::unique_ptr<SystemModel> model;
    std::unique_ptr<VexoLoaders::SystemModelLoader> loader;
    std::unique_ptr<HybridState> state;
    VexoScenarioManager::Telemetry telemetry;
};

// Builds the filter through the factory for the captured kind, then times each later step on the
// same model, candidate and state.
void BM_FilterStep(benchmark::State& run, VexoParameters::FilterType kind) {
    LinearModel linear(static_cast<int>(run.range(0)));
    std::unique_ptr<VexoFilters::Filter> filter = VexoFilters::Filter::createInstance(kind, *linear.model);
    VexoCandidate::Candidate nominal({}, 0.0, *linear.state);
    VexoFilters::ResetMap resets;
    bool applied = false;
    double time = 0.0;
    // The first step builds what a kind keeps between steps.
    filter->simulateOneStep(nominal, time, 0.0, *linear.state, linear.telemetry, linear.telemetry, false, resets,
                            linear.model->getBindings(), applied);
    // Every timed step advances the time by 0.01 and uses a step size of 0.01; only the untimed
    // first step uses 0.0.
    for (auto _ : run) {
        time += 0.01;
        // Empties the reset map before each step, so no step sees entries left by the previous
        // one.
        resets.clear();
        benchmark::DoNotOptimize(filter->simulateOneStep(nominal, time, 0.01, *linear.state, linear.telemetry,
                                                         linear.telemetry, false, resets, linear.model->getBindings(),
                                                         applied));
    }
    // The flag holds only the last timed step's result, so an earlier step that was not applied
    // goes unreported.
    if (!applied) {
        run.SkipWithError("the step was not applied");
    }
    run.SetItemsProcessed(run.iterations());
}

// Processor time, allocations and bytes per warm step of filter kind `Kind`, then the same for
// the kind saving its state by cloning every value, stepped as often in the same run; x_clone_save
// is the reference's time per step over the kind's. Like a run, only the Kalman filter keeps the
// estimator covariances.
template <class Kind>
StepCost stepCost(int n, bool keepCovariances, int steps) {
    // Builds a fresh model on every call, so the kind and its clone-saving reference start from
    // identical states.
    LinearModel linear(n);
    if (!keepCovariances) {
        linear.state->dropEstimatorCovariances();
    }
    Kind filter(*linear.model);
    VexoCandidate::Candidate nominal({}, 0.0, *linear.state);
    VexoFilters::ResetMap resets;
    bool applied = false;
    double time = 0.0;
    auto step = [&] {
        resets.clear();
        // The first call runs at time 0 with step size 0.0; every later call uses 0.01.
        filter.simulateOneStep(nominal, time, time == 0.0 ? 0.0 : 0.01, *linear.state, linear.telemetry,
                               linear.telemetry, false, resets, linear.model->getBindings(), applied);
        time += 0.01;
    };
    // Two steps are discarded, including the zero-size first step that builds what the kind keeps
    // between steps; only the next `steps` calls make up the returned cost.
    StepCost::measure(2, step);
    return StepCost::measure(steps, step);
}

template <class Kind>
void BM_FilterStepCost(benchmark::State& run) {
    const int n = static_cast<int>(run.range(0));
    // Checked on Kind itself, so KalmanFilter and any class derived from it keep the covariances,
    // and the clone-saving reference gets the same flag.
    const bool kalman = std::is_base_of<VexoFilters_Impl::KalmanFilter, Kind>::value;
    StepCost cost;
    // Each iteration rebuilds the model and runs all the steps; with one iteration, as registered
    // below, `cost` is that single measurement.
    for (auto _ : run) {
        cost = stepCost<Kind>(n, kalman, STEPS_PER_COST);
    }
    const StepCost before = stepCost<CloneSaving<Kind>>(n, kalman, STEPS_PER_COST);
    run.counters["ms/step"] = cost.seconds * 1e3;
    run.counters["allocations/step"] = cost.allocations;
    run.counters["bytes/step"] = cost.bytes;
    run.counters["clone_save_ms/step"] = before.seconds * 1e3;
    run.counters["clone_save_allocations/step"] = before.allocations;
    run.counters["clone_save_bytes/step"] = before.bytes;
    // Above 1 the reference is slower; for example, 2 ms against 0.5 ms per step gives 4.
    run.counters["x_clone_save"] = before.seconds / cost.seconds;
}

} // namespace

BENCHMARK_TEMPLATE(BM_FilterStepCost, VexoFilters_Impl::ConstraintSystem)->Arg(10)->Arg(100)->Iterations(1);
BENCHMARK_TEMPLATE(BM_FilterStepCost, VexoFilters_Impl::SolvedConstraintSystem)->Arg(10)->Iterations(1);
BENCHMARK_TEMPLATE(BM_FilterStepCost, VexoFilters_Impl::StateSpaceEquationFilter)->Arg(10)->Iterations(1);
BENCHMARK_TEMPLATE(BM_FilterStepCost, VexoFilters_Impl::KalmanFilter)->Arg(10)->Iterations(1);

// Each capture name joins the benchmark name and the argument, e.g. BM_FilterStep/constraints/10.
BENCHMARK_CAPTURE(BM_FilterStep, constraints, VexoParameters::CONSTRAINT_SYSTEM)->Arg(10)->Arg(100);
BENCHMARK_CAPTURE(BM_FilterStep, solvedconstraints, VexoParameters::SOLVED_CONSTRAINT_SYSTEM)->Arg(10)->Arg(100);
BENCHMARK_CAPTURE(BM_FilterStep, equationsystem, VexoParameters::EQUATION_SYSTEM)->Arg(10)->Arg(100);
BENCHMARK_CAPTURE(BM_FilterStep, kalmanfilter, VexoParameters::KALMAN_FILTER)->Arg(10)->Arg(100);

BENCHMARK_MAIN();

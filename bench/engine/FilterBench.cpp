// One filter step of one candidate over a generated model of 200 components (and smaller ones for
// the solved kind, to show how its cost grows), for both constraint
// kinds: the consistency tester runs this for every candidate at every scenario time. Each reports
// time and heap per step, and the same for a reference that saves states by cloning every value.
#include <benchmark/benchmark.h>

#include "bench/engine/CloneSaving.h"
#include "bench/engine/StepCost.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "filters/ConstraintSystem.h"
#include "filters/Filter.h"
#include "filters/SolvedConstraintSystem.h"
#include "loading/Parameters.h"
#include "loading/Telemetry.h"
#include "model/Bindings.h"
#include "model/HybridState.h"
#include "model/NameService.h"
#include "model/SystemModel.h"
#include "model/SystemModelFactory.h"
#include "model/Variable.h"
#include "reasoning/Candidate.h"
#include "values/ConstantOperandNode.h"
#include "values/OperatorNode.h"
#include "values/RealValue.h"
#include "values/VariableOperandNode.h"

namespace {

using namespace VexoSystemModel;
using namespace VexoExpressionTreeNodes;
using Code = VexoExpressionTreeNodes_Impl::OperatorCode;

// Each component is a leaking tank, draining in its location "open" and holding in "closed":
// level' = u - 0.5 level or level' = 0, with a sensor reading = level.
struct GeneratedModel {
    explicit GeneratedModel(int components) {
        NameService::destroy();
        model = std::make_unique<SystemModel>();
        SystemModelFactory factory(*model);
        const Variable* inflow = factory.createRealVariable(false, nullptr);
        inflow->makeInput();
        model->addInputVariable(*inflow);
        std::vector<const Location*> initial;
        HybridState::ValueMap levels;
        for (int i = 0; i < components; ++i) {
            const Component* tank = factory.createComponent(i, nullptr);
            const Location* open = factory.createLocation(*tank);
            const Location* closed = factory.createLocation(*tank);
            factory.createTransition(*open, *closed, 0.01, {}, nullptr);
            const Variable* level = factory.createRealVariable(true, nullptr);
            const Variable* sensor = factory.createRealVariable(false, nullptr);
            model->addOutputVariable(*sensor);
            const Variable* rate = level->getDerivative();
            factory.createConstraint(
                equal(var(*rate), op(Code::MINUS, var(*inflow), op(Code::MULTIPLY, num(0.5), var(*level)))), false,
                open, false);
            factory.createConstraint(equal(var(*rate), num(0.0)), false, closed, false);
            factory.createConstraint(equal(var(*sensor), var(*level)), false, nullptr, false);
            levels[level] = new VexoValue::RealValue(1.0 + i % 7, nullptr, true);
            model->getBindings().set(*rate, VexoValue::RealValue(0.0, nullptr, true));
            initial.push_back(open);
        }
        state = std::make_unique<HybridState>(SystemLocation(initial.data(), *model), levels, *model, false);
        // As a run sets up every filter but the Kalman filter.
        state->dropEstimatorCovariances();
        telemetry.reportInputVariableValue(*inflow, new VexoValue::RealValue(2.0, nullptr, true));
    }
    ~GeneratedModel() {
        state.reset();
        model.reset();
        NameService::destroy();
    }

    static ExpressionNode* var(const Variable& variable) { return new VariableOperandNode(variable); }
    static ExpressionNode* num(double magnitude) { return new ConstantOperandNode(magnitude); }
    static ExpressionNode* op(Code code, ExpressionNode* left, ExpressionNode* right) {
        return new OperatorNode(code, left, right, false);
    }
    static ExpressionNode* equal(ExpressionNode* left, ExpressionNode* right) { return op(Code::EQUAL, left, right); }

    std::unique_ptr<SystemModel> model;
    std::unique_ptr<HybridState> state;
    VexoScenarioManager::Telemetry telemetry;
};

// One filter over its own generated model, stepped on demand.
struct SteppedFilter {
    SteppedFilter(int components, std::unique_ptr<VexoFilters::Filter> (*make)(const SystemModel&))
        : generated(components), filter(make(*generated.model)), nominal({}, 0.0, *generated.state) {}

    bool step() {
        VexoFilters::ResetMap resets;
        bool applied = false;
        const auto* failed =
            filter->simulateOneStep(nominal, time, 0.01, *generated.state, generated.telemetry, generated.telemetry,
                                    false, resets, generated.model->getBindings(), applied);
        time += 0.01;
        return failed == nullptr && applied;
    }

    StepCost measure(int steps) {
        return StepCost::measure(steps, [this] { step(); });
    }

    GeneratedModel generated;
    std::unique_ptr<VexoFilters::Filter> filter;
    VexoCandidate::Candidate nominal;
    double time = 0.0;
};

template <class Kind>
std::unique_ptr<VexoFilters::Filter> make(const SystemModel& model) {
    return std::make_unique<Kind>(model);
}

constexpr int WARM_STEPS = 3;

void report(benchmark::State& run, const StepCost& cost, const char* prefix) {
    run.counters[std::string(prefix) + "ms/step"] = cost.seconds * 1e3;
    run.counters[std::string(prefix) + "allocations/step"] = cost.allocations;
    run.counters[std::string(prefix) + "bytes/step"] = cost.bytes;
}

// The filter's steps, then as many steps of the clone-saving reference in the same run; the
// x_clone_save ratio is the reference's processor time per step over the filter's.
template <class Kind>
void filterStep(benchmark::State& run, VexoParameters::IntegratorType integrator) {
    VexoParameters::Parameters::getInstance().reset();
    VexoParameters::Parameters::getInstance().setIntegratorType(integrator);
    const int components = static_cast<int>(run.range(0));
    StepCost cost;
    {
        SteppedFilter stepped(components, make<Kind>);
        for (int warm = 0; warm < WARM_STEPS; ++warm) {
            stepped.step();
        }
        for (auto _ : run) {
            const StepCost one = stepped.measure(1);
            cost.seconds += one.seconds;
            cost.allocations += one.allocations;
            cost.bytes += one.bytes;
        }
        if (!stepped.step()) {
            run.SkipWithError("the generated model must stay consistent");
        }
    }
    const double steps = static_cast<double>(run.iterations());
    cost = {cost.seconds / steps, cost.allocations / steps, cost.bytes / steps};
    SteppedFilter reference(components, make<CloneSaving<Kind>>);
    reference.measure(WARM_STEPS);
    const StepCost before = reference.measure(static_cast<int>(run.iterations()));
    report(run, cost, "");
    report(run, before, "clone_save_");
    run.counters["x_clone_save"] = before.seconds / cost.seconds;
    run.counters["x_clone_save_allocations"] = before.allocations / std::max(cost.allocations, 1.0);
    run.SetItemsProcessed(run.iterations());
    VexoParameters::Parameters::destroy();
}

void BM_ConstraintSystemEulerStep(benchmark::State& run) {
    filterStep<VexoFilters_Impl::ConstraintSystem>(run, VexoParameters::EULER);
}
void BM_ConstraintSystemRungeKuttaStep(benchmark::State& run) {
    filterStep<VexoFilters_Impl::ConstraintSystem>(run, VexoParameters::RUNGE_KUTTA);
}
void BM_SolvedConstraintSystemEulerStep(benchmark::State& run) {
    filterStep<VexoFilters_Impl::SolvedConstraintSystem>(run, VexoParameters::EULER);
}
void BM_SolvedConstraintSystemRungeKuttaStep(benchmark::State& run) {
    filterStep<VexoFilters_Impl::SolvedConstraintSystem>(run, VexoParameters::RUNGE_KUTTA);
}

} // namespace

BENCHMARK(BM_ConstraintSystemEulerStep)->Arg(200);
BENCHMARK(BM_ConstraintSystemRungeKuttaStep)->Arg(200);
// The solver rebuilds every solved equation at each step; its cost grows with the cube of the
// model, so the solved kind also runs on smaller models and once only at full size.
BENCHMARK(BM_SolvedConstraintSystemEulerStep)->Arg(10)->Arg(20)->Arg(40)->Iterations(3);
BENCHMARK(BM_SolvedConstraintSystemEulerStep)->Arg(200)->Iterations(1);
BENCHMARK(BM_SolvedConstraintSystemRungeKuttaStep)->Arg(10)->Arg(20)->Arg(40)->Iterations(2);
BENCHMARK_MAIN();

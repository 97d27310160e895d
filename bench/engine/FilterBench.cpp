// One filter step of one candidate over a generated model of 200 components (and smaller ones for
// the solved kind, to show how its cost grows), for both constraint
// kinds: the consistency tester runs this for every candidate at every scenario time.
#include <benchmark/benchmark.h>

#include "bench/engine/AllocationCounter.h"

#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "filters/Filter.h"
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

void filterStep(benchmark::State& run, VexoParameters::FilterType type, VexoParameters::IntegratorType integrator) {
    VexoParameters::Parameters::getInstance().reset();
    VexoParameters::Parameters::getInstance().setIntegratorType(integrator);
    GeneratedModel generated(static_cast<int>(run.range(0)));
    std::unique_ptr<VexoFilters::Filter> filter = VexoFilters::Filter::createInstance(type, *generated.model);
    VexoCandidate::Candidate nominal({}, 0.0, *generated.state);
    VexoFilters::ResetMap resets;
    bool applied = false;
    double time = 0.0;
    auto step = [&] {
        const auto* failed =
            filter->simulateOneStep(nominal, time, 0.01, *generated.state, generated.telemetry, generated.telemetry,
                                    false, resets, generated.model->getBindings(), applied);
        if (failed != nullptr || !applied) {
            run.SkipWithError("the generated model must stay consistent");
        }
        time += 0.01;
    };
    for (int warm = 0; warm < 3; ++warm) {
        step();
    }
    const std::size_t before = allocationCount();
    for (auto _ : run) {
        step();
    }
    run.counters["allocations/step"] =
        benchmark::Counter(static_cast<double>(allocationCount() - before) / static_cast<double>(run.iterations()));
    run.SetItemsProcessed(run.iterations());
    run.counters["steps/s"] = benchmark::Counter(static_cast<double>(run.iterations()), benchmark::Counter::kIsRate);
    filter.reset();
    VexoParameters::Parameters::destroy();
}

void BM_ConstraintSystemEulerStep(benchmark::State& run) {
    filterStep(run, VexoParameters::CONSTRAINT_SYSTEM, VexoParameters::EULER);
}
void BM_ConstraintSystemRungeKuttaStep(benchmark::State& run) {
    filterStep(run, VexoParameters::CONSTRAINT_SYSTEM, VexoParameters::RUNGE_KUTTA);
}
void BM_SolvedConstraintSystemEulerStep(benchmark::State& run) {
    filterStep(run, VexoParameters::SOLVED_CONSTRAINT_SYSTEM, VexoParameters::EULER);
}
void BM_SolvedConstraintSystemRungeKuttaStep(benchmark::State& run) {
    filterStep(run, VexoParameters::SOLVED_CONSTRAINT_SYSTEM, VexoParameters::RUNGE_KUTTA);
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

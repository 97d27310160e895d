// A warm constraint-system step must not allocate per value: every candidate of every diagnosis
// pays it. This program counts every heap allocation it makes.
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <ostream>
#include <string>
#include <vector>

#include "filters/Filter.h"
#include "loading/Parameters.h"
#include "loading/Telemetry.h"
#include "model/HybridState.h"
#include "model/SystemLocation.h"
#include "model/Variable.h"
#include "reasoning/Candidate.h"
#include "testing/CaseName.h"
#include "testing/ModelFixture.h"

namespace {
std::atomic<std::size_t> g_testAllocations{0};
} // namespace

// Replaces the global allocator, so allocations made anywhere in the process, including inside the
// filter, raise the counter; deletes never lower it, so only the difference between two loads
// means anything. A zero-byte request is raised to one byte because malloc may return null for
// zero, which would otherwise be taken as failure.
void* operator new(std::size_t size) {
    g_testAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}
// Every block handed out here comes from malloc, so each delete form goes straight to free.
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
// Array new forwards to the scalar form, so each array allocation is counted exactly once.
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

using VexoParameters::Parameters;
using namespace VexoSystemModel;

namespace {

struct AllocationCase {
    VexoParameters::IntegratorType integrator;
    int tanks;
    std::string text;
};

// Lets the test framework print a case by its text rather than by its bytes.
void PrintTo(const AllocationCase& allocationCase, std::ostream* out) { *out << allocationCase.text; }

// Far fewer than one per value: the largest model holds 600 saved values.
constexpr std::size_t MAXIMUM_ALLOCATIONS_PER_STEP = 50;
// Steps run before counting starts, so allocations made only on the first steps are left out of
// the per-step figure.
constexpr int WARM_STEPS = 3;
constexpr int COUNTED_STEPS = 10;

// Leaking tanks under one inflow, each with a sensor: level' = u - 0.5 level, reading = level.
class FilterAllocationTest : public ModelFixture, public ::testing::WithParamInterface<AllocationCase> {
protected:
    // Parameters is reset first so the integrator of an earlier case does not carry over. Each
    // tank gets its own component and location, a state variable level with its decay equation,
    // and a sensor output equal to level.
    FilterAllocationTest() {
        Parameters::getInstance().reset();
        Parameters::getInstance().setIntegratorType(GetParam().integrator);
        const Variable& inflow = real("u");
        inflow.makeInput();
        model->addInputVariable(inflow);
        std::vector<const Location*> initial;
        HybridState::ValueMap levels;
        for (int i = 0; i < GetParam().tanks; ++i) {
            const Component* tank = factory->createComponent(i, nullptr);
            initial.push_back(factory->createLocation(*tank));
            const Variable& level = real("level" + std::to_string(i), true);
            const Variable& sensor = real("sensor" + std::to_string(i));
            model->addOutputVariable(sensor);
            factory->createConstraint(op(Code::EQUAL, v(*level.getDerivative()),
                                         op(Code::MINUS, v(inflow), op(Code::MULTIPLY, c(0.5), v(level)))),
                                      false, nullptr, false);
            factory->createConstraint(op(Code::EQUAL, v(sensor), v(level)), false, nullptr, false);
            // Tank i starts at 1 + i % 7, so starting levels run 1 to 7 and repeat: tank 9 starts
            // at 3.
            levels[&level] = new VexoValue::RealValue(1.0 + i % 7, nullptr, true);
            setReal(*level.getDerivative(), 0.0);
        }
        state = std::make_unique<HybridState>(SystemLocation(initial.data(), *model), levels, *model, false);
        state->dropEstimatorCovariances();
        // The one inflow u = 2 is reported once, and the same telemetry serves as both current and
        // previous inputs on every step.
        telemetry.reportInputVariableValue(inflow, new VexoValue::RealValue(2.0, nullptr, true));
        filter = VexoFilters::Filter::createInstance(VexoParameters::CONSTRAINT_SYSTEM, *model);
        // The candidate has no mode changes, so each step only integrates and propagates.
        candidate = std::make_unique<VexoCandidate::Candidate>(VexoCandidate::Candidate::TransitionMap{}, 0.0, *state);
    }
    // Teardown undoes construction in reverse: filter and candidate before the state they used,
    // the Parameters singleton last.
    ~FilterAllocationTest() override {
        filter.reset();
        candidate.reset();
        state.reset();
        Parameters::destroy();
    }

    // Whether the step was applied and found the model consistent.
    bool step() {
        VexoFilters::ResetMap resets;
        bool applied = false;
        // Each call advances the clock by 0.01 with a step of 0.01; a fresh ResetMap per call
        // keeps resets of one step out of the next.
        time += 0.01;
        const auto* failed = filter->simulateOneStep(*candidate, time, 0.01, *state, telemetry, telemetry, false,
                                                     resets, model->getBindings(), applied);
        return applied && failed == nullptr;
    }

    std::unique_ptr<HybridState> state;
    VexoScenarioManager::Telemetry telemetry;
    std::unique_ptr<VexoFilters::Filter> filter;
    std::unique_ptr<VexoCandidate::Candidate> candidate;
    double time = 0.0;
};

TEST_P(FilterAllocationTest, WarmStepsAllocateFarLessThanOncePerValue) {
    for (int i = 0; i < WARM_STEPS; ++i) {
        ASSERT_TRUE(step());
    }
    const std::size_t before = g_testAllocations.load();
    for (int i = 0; i < COUNTED_STEPS; ++i) {
        ASSERT_TRUE(step());
    }
    // Integer division averages over the counted steps and drops any remainder.
    const std::size_t perStep = (g_testAllocations.load() - before) / COUNTED_STEPS;
    EXPECT_LE(perStep, MAXIMUM_ALLOCATIONS_PER_STEP);
    // The levels still follow level' = 2 - 0.5 level towards 4.
    const auto* level =
        static_cast<const VexoValue::RealValue*>(state->getValue(*model->getVariablePartition().states[0]));
    // Tank 0 starts at 1 with rate 2 - 0.5 * 1 = 1.5; after thirteen steps of 0.01 it is near
    // 1.19, inside both bounds.
    ASSERT_TRUE(level->isKnown());
    EXPECT_GT(level->getMagnitude(), 1.0);
    EXPECT_LT(level->getMagnitude(), 4.0);
}

// Each integrator runs at 20 and 200 tanks, so a count that grows with the number of values would
// break the larger cases.
const AllocationCase ALLOCATION_CASES[] = {
    {VexoParameters::EULER, 20, "Euler 20 tanks"},
    {VexoParameters::EULER, 200, "Euler 200 tanks"},
    {VexoParameters::RUNGE_KUTTA, 20, "Runge Kutta 20 tanks"},
    {VexoParameters::RUNGE_KUTTA, 200, "Runge Kutta 200 tanks"},
};

INSTANTIATE_TEST_SUITE_P(Integrators, FilterAllocationTest, ::testing::ValuesIn(ALLOCATION_CASES),
                         [](const ::testing::TestParamInfo<AllocationCase>& info) {
                             return caseName(info.index, info.param.text);
                         });

} // namespace

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "Bindings.h"
#include "ConstExpressionNodeIterator.h"
#include "ConstantOperandNode.h"
#include "EnumerationValue.h"
#include "IntervalValue.h"
#include "OperatorNode.h"
#include "RealValue.h"
#include "VariableOperandNode.h"
#include "Variable.h"

// Every heap allocation of the process is counted, so a pass can be checked to allocate nothing.
static std::size_t g_allocations = 0;

void* operator new(std::size_t size) {
    ++g_allocations;
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

using namespace VexoExpressionTreeNodes;
using namespace VexoExpressionTreeNodes_Impl;
using VexoSystemModel::Bindings;
using VexoSystemModel::Variable;
using VexoUtilities::Interval;
using namespace VexoValue;

// A set of constraints over variables in one bindings object, propagated pass after pass
// until no pass changes anything, as the constraint-system filter does.
class ConstraintSet {
public:
    ~ConstraintSet() {
        for (const auto& tree : m_trees) {
            m_bindings.unmapExpressionNodes(*tree);
        }
        m_bindings.clear();
    }

    const Variable& addVariable(DomainType type, const Domain* domain = nullptr) {
        m_variables.push_back(std::make_unique<Variable>(type, domain, nullptr, false));
        m_bindings.add(*m_variables.back());
        return *m_variables.back();
    }
    void addConstraint(ExpressionNode* tree) {
        m_trees.emplace_back(tree);
        m_bindings.mapExpressionNodes(*tree);
    }
    const Bindings& bindings() const { return m_bindings; }

    // Back to no knowledge in every variable and node, without allocating.
    void forgetEverything() const {
        for (const auto& variable : m_variables) {
            m_bindings.initialize(*variable);
        }
        for (const auto& tree : m_trees) {
            for (ConstExpressionNodeIterator it(tree.get()), end; it != end; ++it) {
                if (it->isOperator()) {
                    m_bindings.get(static_cast<const OperatorNode&>(*it))->initialize();
                }
            }
        }
    }

    // Returns the number of passes, or 0 on a contradiction.
    int propagateToFixpoint() const {
        for (int passes = 1;; ++passes) {
            bool changed = false;
            for (const auto& tree : m_trees) {
                const PropagationResult result = tree->propagate(m_bindings);
                if (!result.first) {
                    return 0;
                }
                changed = changed || result.second;
            }
            for (const auto& variable : m_variables) {
                m_bindings.get(*variable)->setChanged(false);
            }
            if (!changed) {
                return passes;
            }
        }
    }

private:
    Bindings m_bindings;
    std::vector<std::unique_ptr<Variable>> m_variables;
    std::vector<std::unique_ptr<ExpressionNode>> m_trees;
};

ExpressionNode* equals(const Variable& left, ExpressionNode* right) {
    return new OperatorNode(EQUAL, new VariableOperandNode(left), right, false);
}

ExpressionNode* combine(OperatorCode code, const Variable& variable, ExpressionNode* constant) {
    return new OperatorNode(code, new VariableOperandNode(variable), constant, false);
}

// v[n+1] = v[n] + c and v[n+1] = v[n] * c alternately, over reals or intervals.
void buildArithmeticChain(ConstraintSet& set, DomainType type, int length) {
    std::vector<const Variable*> chain{&set.addVariable(type)};
    for (int n = 0; n < length; ++n) {
        chain.push_back(&set.addVariable(type));
        ExpressionNode* constant = type == REAL ? new ConstantOperandNode(n % 2 == 0 ? 0.5 : 1.001)
                                                : new ConstantOperandNode(n % 2 == 0 ? Interval(0.5, 1) : Interval(1, 1.001));
        set.addConstraint(equals(*chain.back(), combine(n % 2 == 0 ? PLUS : MULTIPLY, *chain[n], constant)));
    }
    const Value& first = *set.bindings().get(*chain.front());
    if (type == REAL) {
        first = RealValue(1, nullptr, true);
    } else {
        first = IntervalValue(Interval(1, 2), nullptr, true);
    }
}

void runToFixpoint(benchmark::State& state, const ConstraintSet& set, const std::function<void()>& seed) {
    std::size_t allocations = 0;
    std::size_t passes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        set.forgetEverything();
        seed();
        state.ResumeTiming();
        const std::size_t before = g_allocations;
        const int count = set.propagateToFixpoint();
        allocations += g_allocations - before;
        passes += static_cast<std::size_t>(count);
        benchmark::DoNotOptimize(count);
    }
    state.counters["passes"] = benchmark::Counter(static_cast<double>(passes), benchmark::Counter::kAvgIterations);
    state.counters["allocs_per_pass"] = passes == 0 ? 0.0 : static_cast<double>(allocations) / static_cast<double>(passes);
    state.counters["constraints_per_s"] =
        benchmark::Counter(static_cast<double>(state.range(0)) * static_cast<double>(passes), benchmark::Counter::kIsRate);
}

void BM_RealChainToFixpoint(benchmark::State& state) {
    ConstraintSet set;
    buildArithmeticChain(set, REAL, static_cast<int>(state.range(0)));
    const Variable* unusedSeed = nullptr;
    benchmark::DoNotOptimize(unusedSeed);
    runToFixpoint(state, set, [&] { buildSeed(set, REAL); });
}

} // namespace

/*
 * Times constraint propagation to a fixpoint over long chains of real, interval and enumeration
 * constraints and counts the heap allocations made during the timed part. ConstraintSet owns the
 * variables and expression trees and maps them into a single Bindings object. A builder adds the
 * variables and constraints and then seeds the chain's first variable. For each iteration,
 * runToFixpoint makes an untimed restart() call, which clears every variable and operator node and
 * reapplies the seed, and then times propagateToFixpoint(). restart() dereferences the seed, so
 * seed() must be called before any run.
 */
#include <benchmark/benchmark.h>

#include "bench/engine/AllocationCounter.h"

#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "model/Bindings.h"
#include "model/Variable.h"
#include "values/ConstExpressionNodeIterator.h"
#include "values/ConstantOperandNode.h"
#include "values/EnumerationValue.h"
#include "values/IntervalValue.h"
#include "values/OperatorNode.h"
#include "values/RealValue.h"
#include "values/VariableOperandNode.h"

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
    // Unmaps every tree's nodes before clearing the bindings; the trees themselves are destroyed
    // after this body runs, and the bindings are destroyed last, after the variables.
    ~ConstraintSet() {
        for (const auto& tree : m_trees) {
            m_bindings.unmapExpressionNodes(*tree);
        }
        m_bindings.clear();
    }

    // Each variable lives behind its own unique_ptr, so the returned reference stays valid when
    // the vector grows.
    const Variable& addVariable(DomainType type, const Domain* domain = nullptr) {
        m_variables.push_back(std::make_unique<Variable>(type, domain, nullptr, false));
        m_bindings.add(*m_variables.back());
        return *m_variables.back();
    }
    // Takes ownership of the tree and gives its nodes entries in the bindings.
    void addConstraint(ExpressionNode* tree) {
        m_trees.emplace_back(tree);
        m_bindings.mapExpressionNodes(*tree);
    }
    // A second call replaces the first seed; a set has only one.
    void seed(const Variable& variable, Value* value) {
        m_seedVariable = &variable;
        m_seedValue.reset(value);
    }
    std::size_t constraintCount() const { return m_trees.size(); }

    // Back to no knowledge in every variable and node but the seed, without allocating.
    void restart() const {
        for (const auto& variable : m_variables) {
            m_bindings.initialize(*variable);
        }
        for (const auto& tree : m_trees) {
            // Walks every node of each tree but resets only operator nodes, which hold their own
            // entries in the bindings.
            for (ConstExpressionNodeIterator it(tree.get()), end; it != end; ++it) {
                if (it->isOperator()) {
                    m_bindings.get(static_cast<const OperatorNode&>(*it))->initialize();
                }
            }
        }
        // The seed is set after every initialization, so the loops above cannot wipe it.
        m_bindings.set(*m_seedVariable, *m_seedValue);
    }

    // The number of passes, or 0 on a contradiction.
    int propagateToFixpoint() const {
        // Passes are counted from 1, so a set whose first pass changes something and whose second
        // changes nothing returns 2.
        for (int passes = 1;; ++passes) {
            bool changed = false;
            for (const auto& tree : m_trees) {
                const PropagationResult result = tree->propagate(m_bindings);
                // A contradiction ends the run at once, skipping the remaining trees of that pass.
                if (!result.first) {
                    return 0;
                }
                changed = changed || result.second;
            }
            // Clears every variable's changed mark after each pass, so the next pass starts with
            // no variable marked changed.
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
    const Variable* m_seedVariable = nullptr;
    std::unique_ptr<Value> m_seedValue;
};

ExpressionNode* node(OperatorCode code, ExpressionNode* left, ExpressionNode* right) {
    return new OperatorNode(code, left, right, false);
}

ExpressionNode* operand(const Variable& variable) { return new VariableOperandNode(variable); }

// v[n+1] = v[n] + c and v[n+1] = v[n] * c alternately, over reals or intervals.
void buildArithmeticChain(ConstraintSet& set, DomainType type, int length) {
    // The chain starts with one variable and each step adds one more, so a length of 1000 gives
    // 1001 variables and 1000 constraints.
    std::vector<const Variable*> chain{&set.addVariable(type)};
    for (int n = 0; n < length; ++n) {
        chain.push_back(&set.addVariable(type));
        const bool sum = n % 2 == 0;
        // Sums use 0.5 and products use 1.001, or [0.5, 1] and [1, 1.001] for intervals; from a
        // real seed of 1 this gives v1 = 1.5 and v2 = 1.5015.
        ExpressionNode* constant = type == REAL ? new ConstantOperandNode(sum ? 0.5 : 1.001)
                                                : new ConstantOperandNode(sum ? Interval(0.5, 1) : Interval(1, 1.001));
        set.addConstraint(
            node(EQUAL, operand(*chain[n + 1]), node(sum ? PLUS : MULTIPLY, operand(*chain[n]), constant)));
    }
    set.seed(*chain.front(), type == REAL ? static_cast<Value*>(new RealValue(1, nullptr, true))
                                          : new IntervalValue(Interval(1, 2), nullptr, true));
}

// s[n+1] = s[n] + {e(n)} and s[n+1] != {e(n+3)} over an eight-element domain: unions,
// intersections and removals on pooled element arrays.
void buildEnumerationChain(ConstraintSet& set, const EnumerationDomain& domain, int length) {
    const std::vector<const EnumerationDomainElement*> elements(domain.getElements().begin(),
                                                                domain.getElements().end());
    // The index wraps: with eight elements, n = 6 uses element 6, and n + 3 = 9 wraps to element
    // 1.
    const auto single = [&](int index) { return new ConstantOperandNode(domain, {elements[index % elements.size()]}); };
    std::vector<const Variable*> chain{&set.addVariable(ENUMERATION, &domain)};
    // n advances by 2, so a length of 1000 adds 500 variables and 1000 constraints, two per step.
    for (int n = 0; n < length; n += 2) {
        chain.push_back(&set.addVariable(ENUMERATION, &domain));
        const Variable& next = *chain.back();
        const Variable& previous = *chain[chain.size() - 2];
        set.addConstraint(node(EQUAL, operand(next), node(PLUS, operand(previous), single(n))));
        set.addConstraint(node(UNEQUAL, operand(next), single(n + 3)));
    }
    set.seed(*chain.front(), new EnumerationValue(domain, {elements[0]}, true));
}

void runToFixpoint(benchmark::State& state, const ConstraintSet& set) {
    std::size_t allocations = 0;
    std::size_t passes = 0;
    for (auto _ : state) {
        // The restart is kept out of the timing, and the allocation count brackets only the
        // propagation.
        state.PauseTiming();
        set.restart();
        state.ResumeTiming();
        const std::size_t before = allocationCount();
        const int count = set.propagateToFixpoint();
        allocations += allocationCount() - before;
        passes += static_cast<std::size_t>(count);
        benchmark::DoNotOptimize(count);
    }
    const double passCount = static_cast<double>(passes);
    state.counters["passes"] = benchmark::Counter(passCount, benchmark::Counter::kAvgIterations);
    // Reported as -1 when no pass was counted, which happens when every run ended in a
    // contradiction.
    state.counters["allocs_per_pass"] = passes == 0 ? -1.0 : static_cast<double>(allocations) / passCount;
    // kIsRate divides constraints times passes by the elapsed time.
    state.counters["propagations_per_s"] =
        benchmark::Counter(static_cast<double>(set.constraintCount()) * passCount, benchmark::Counter::kIsRate);
}

void BM_RealChainToFixpoint(benchmark::State& state) {
    ConstraintSet set;
    buildArithmeticChain(set, REAL, static_cast<int>(state.range(0)));
    runToFixpoint(state, set);
}

void BM_IntervalChainToFixpoint(benchmark::State& state) {
    ConstraintSet set;
    buildArithmeticChain(set, INTERVAL, static_cast<int>(state.range(0)));
    runToFixpoint(state, set);
}

void BM_EnumerationSetToFixpoint(benchmark::State& state) {
    ElementSet elements;
    for (int n = 0; n < 8; ++n) {
        elements.insert(new EnumerationDomainElement());
    }
    // The elements are created here and the domain is built from them; the inner block destroys
    // the constraint set, whose variables and constants refer to the domain, before the domain
    // goes.
    const EnumerationDomain domain(elements);
    {
        ConstraintSet set;
        buildEnumerationChain(set, domain, static_cast<int>(state.range(0)));
        runToFixpoint(state, set);
    }
}

} // namespace

BENCHMARK(BM_RealChainToFixpoint)->Arg(1000);
BENCHMARK(BM_IntervalChainToFixpoint)->Arg(1000);
BENCHMARK(BM_EnumerationSetToFixpoint)->Arg(1000);

BENCHMARK_MAIN();

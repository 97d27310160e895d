#pragma once

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "filters/Filter.h"
#include "filters/Transform.h"

namespace VexoEquationSolver {
class EquationSolver;
}

namespace VexoFilters_Impl {

// Evaluates, once each and in the solver's order, one solved equation per computed variable.
// The equations of each system location are solved the first time it is met and kept, with any
// failed constraint returned, for the filter's lifetime.
class SolvedConstraintSystem : public VexoFilters::Filter {
public:
    explicit SolvedConstraintSystem(const VexoSystemModel::SystemModel& model);
    ~SolvedConstraintSystem() override;

    const Constraint* simulateInternal(double time, const SystemLocation& referenceLocation,
                                       const ConstraintList& activeConstraints, const Telemetry& telemetry,
                                       bool justify, Bindings& bindings) override;

private:
    // An equation the solver left reading its own variable (an algebraic loop such as z = x + z/2):
    // propagation cannot settle it, so the variable is taken from its linear row over the states and
    // inputs, as the state-space filter reads the same equation.
    struct Loop {
        const Variable* variable;
        std::unique_ptr<Transform> row;
    };
    // The solver reads its constraints through a reference: each entry owns the list it was made from.
    struct Solved {
        ConstraintList active;
        std::unique_ptr<VexoEquationSolver::EquationSolver> solver;
        ConstraintList secondary;
        std::map<const Constraint*, Loop> loops;
    };

    const Solved& solvedFor(const SystemLocation& location, const ConstraintList& activeConstraints,
                            Bindings& bindings);
    const Constraint* evaluateOnce(const Solved& solved, bool justify, Bindings& bindings, std::size_t& added);
    void findLoops(Solved& solved) const;
    void evaluateLoop(const Loop& loop, const Bindings& bindings) const;

    // Keyed by interned system location, which lives as long as the filter.
    std::map<const SystemLocation*, std::unique_ptr<Solved>> m_solved;
    // Scratch space kept between steps so that warm steps reuse their memory.
    std::set<const Constraint*> m_touched;
};

} // namespace VexoFilters_Impl

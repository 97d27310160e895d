#pragma once

#include <memory>
#include <vector>

#include "filters/Filter.h"

namespace VexoEquationSolver {
class EquationSolver;
}

namespace VexoFilters_Impl {

// Evaluates, once each and in the solver's order, one solved equation per computed variable.
// The solver of the last call, and with it any failed constraint returned, lives until the next call.
class SolvedConstraintSystem : public VexoFilters::Filter {
public:
    explicit SolvedConstraintSystem(const VexoSystemModel::SystemModel& model);
    ~SolvedConstraintSystem() override;

    const Constraint* simulateInternal(double time, const SystemLocation& referenceLocation,
                                       const ConstraintList& activeConstraints, const Telemetry& telemetry,
                                       bool justify, Bindings& bindings) override;

private:
    const Constraint* evaluateOnce(bool justify, Bindings& bindings, std::size_t& added);

    std::unique_ptr<VexoEquationSolver::EquationSolver> m_solver;
    // Scratch space kept between steps so that warm steps reuse their memory.
    ConstraintList m_secondary;
    std::set<const Constraint*> m_touched;
};

} // namespace VexoFilters_Impl

#include "filters/SolvedConstraintSystem.h"

#include "filters/EquationSolver.h"
#include "model/Bindings.h"
#include "model/Constraint.h"
#include "model/SystemModel.h"

namespace VexoFilters_Impl {

SolvedConstraintSystem::SolvedConstraintSystem(const VexoSystemModel::SystemModel& model) : Filter(model) {}

SolvedConstraintSystem::~SolvedConstraintSystem() = default;

const SolvedConstraintSystem::Constraint*
SolvedConstraintSystem::simulateInternal(double, const SystemLocation&, const ConstraintList& activeConstraints,
                                         const Telemetry&, bool justify, Bindings& bindings) {
    m_secondary.clear();
    m_solver.reset();
    m_solver = std::make_unique<VexoEquationSolver::EquationSolver>(activeConstraints,
                                                                    getSystemModel().getVariablePartition());
    m_solver->createSecondaryConstraints(bindings);
    m_solver->getSecondaryConstraints(m_secondary);
    std::size_t added = 0;
    const Constraint* failed = evaluateOnce(justify, bindings, added);
    for (std::size_t i = 0; i < added; ++i) {
        bindings.remove(*m_secondary[i]);
    }
    return failed;
}

// No fixpoint: each solved equation reads only inputs, states and the equations before it.
const SolvedConstraintSystem::Constraint* SolvedConstraintSystem::evaluateOnce(bool justify, Bindings& bindings,
                                                                               std::size_t& added) {
    for (const Constraint* secondary : m_secondary) {
        bindings.add(*secondary);
        ++added;
        bindings.initialize(*secondary);
        m_touched.clear();
        if (!secondary->propagate(m_touched, justify, bindings)) {
            return secondary;
        }
    }
    return nullptr;
}

} // namespace VexoFilters_Impl

#include "filters/SolvedConstraintSystem.h"

#include "filters/EquationSolver.h"
#include "model/Bindings.h"
#include "model/Constraint.h"
#include "model/SystemModel.h"

namespace VexoFilters_Impl {

SolvedConstraintSystem::SolvedConstraintSystem(const VexoSystemModel::SystemModel& model) : Filter(model) {}

SolvedConstraintSystem::~SolvedConstraintSystem() = default;

const SolvedConstraintSystem::Constraint*
SolvedConstraintSystem::simulateInternal(double, const SystemLocation& referenceLocation,
                                         const ConstraintList& activeConstraints, const Telemetry&, bool justify,
                                         Bindings& bindings) {
    const ConstraintList& secondary = solvedFor(referenceLocation, activeConstraints, bindings).secondary;
    std::size_t added = 0;
    const Constraint* failed = evaluateOnce(secondary, justify, bindings, added);
    for (std::size_t i = 0; i < added; ++i) {
        bindings.remove(*secondary[i]);
    }
    return failed;
}

// A location whose equations cannot be solved keeps nothing, so a later step tries again.
const SolvedConstraintSystem::Solved& SolvedConstraintSystem::solvedFor(const SystemLocation& location,
                                                                        const ConstraintList& activeConstraints,
                                                                        Bindings& bindings) {
    auto found = m_solved.find(&location);
    if (found != m_solved.end()) {
        return *found->second;
    }
    auto solved = std::make_unique<Solved>();
    solved->active = activeConstraints;
    solved->solver =
        std::make_unique<VexoEquationSolver::EquationSolver>(solved->active, getSystemModel().getVariablePartition());
    solved->solver->createSecondaryConstraints(bindings);
    solved->solver->getSecondaryConstraints(solved->secondary);
    return *m_solved.emplace(&location, std::move(solved)).first->second;
}

// No fixpoint: each solved equation reads only inputs, states and the equations before it.
const SolvedConstraintSystem::Constraint* SolvedConstraintSystem::evaluateOnce(const ConstraintList& secondary,
                                                                               bool justify, Bindings& bindings,
                                                                               std::size_t& added) {
    for (const Constraint* equation : secondary) {
        bindings.add(*equation);
        ++added;
        bindings.initialize(*equation);
        m_touched.clear();
        if (!equation->propagate(m_touched, justify, bindings)) {
            return equation;
        }
    }
    return nullptr;
}

} // namespace VexoFilters_Impl

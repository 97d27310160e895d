#pragma once

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "filters/StateSpaceEquationSystem.h"

namespace VexoEquationSolver {
class EquationSolver;
}

namespace VexoSystemModel {
class Bindings;
class Constraint;
class SystemLocation;
class Variable;
struct VariablePartition;
} // namespace VexoSystemModel

namespace VexoFilters_Impl {

// Derives the linear system of each system location once and keeps it. Keys are the addresses of
// interned system locations, so equal locations find one entry.
class StateSpaceEquationService {
public:
    using ConstraintList = std::vector<const VexoSystemModel::Constraint*>;
    using VariableList = std::vector<const VexoSystemModel::Variable*>;
    using VariableSet = std::set<const VexoSystemModel::Variable*>;

    StateSpaceEquationService(const VexoSystemModel::VariablePartition& partition, const VariableList& derivatives);
    ~StateSpaceEquationService();
    StateSpaceEquationService(const StateSpaceEquationService&) = delete;
    StateSpaceEquationService& operator=(const StateSpaceEquationService&) = delete;

    const StateSpaceEquationSystem* findStateSpaceEquationSystem(const VexoSystemModel::SystemLocation& location) const;
    // The solver's errors pass out and nothing is stored, so a later call tries again.
    const StateSpaceEquationSystem& addToMap(const VexoSystemModel::SystemLocation& location,
                                             const ConstraintList& activeConstraints,
                                             VexoSystemModel::Bindings& bindings);
    std::unique_ptr<StateSpaceEquationSystem> createSSE(const ConstraintList& activeConstraints,
                                                        VexoSystemModel::Bindings& bindings) const;
    std::unique_ptr<Transform> createTransform(std::uint64_t stateColumns, std::uint64_t inputColumns,
                                               std::uint64_t rows, const VexoEquationSolver::EquationSolver& solver,
                                               const VariableList& variables, VariableSet& unknowns) const;

    std::size_t size() const { return m_systems.size(); }

private:
    std::map<const VexoSystemModel::SystemLocation*, std::unique_ptr<StateSpaceEquationSystem>> m_systems;
    const VexoSystemModel::VariablePartition& m_partition;
    const VariableList m_derivatives;
};

} // namespace VexoFilters_Impl

/*
 * Builds and caches, one per system location, the linear state-space system that the equation
 * solver derives from that location's active constraints. addToMap runs createSSE, which seeds an
 * equation solver, adds secondary constraints from the bindings and then builds three transforms
 * through createTransform. Those transforms cover the derivatives, the outputs and the autonomous
 * variables. findStateSpaceEquationSystem looks a system up later by the location's address, so
 * callers must pass the same location object each time.
 */
#include "filters/StateSpaceEquationService.h"

#include <algorithm>

#include "filters/CreateMatrixRow.h"
#include "filters/EquationSolver.h"
#include "model/VariablePartition.h"

namespace VexoFilters_Impl {

// The partition is held by reference and must outlive the service, while the derivative list is
// copied.
StateSpaceEquationService::StateSpaceEquationService(const VexoSystemModel::VariablePartition& partition,
                                                     const VariableList& derivatives)
    : m_partition(partition), m_derivatives(derivatives) {}

StateSpaceEquationService::~StateSpaceEquationService() = default;

const StateSpaceEquationSystem*
StateSpaceEquationService::findStateSpaceEquationSystem(const VexoSystemModel::SystemLocation& location) const {
    // The lookup is by address, so an equal but distinct location object finds nothing and gives
    // null.
    const auto found = m_systems.find(&location);
    return found == m_systems.end() ? nullptr : found->second.get();
}

const StateSpaceEquationSystem& StateSpaceEquationService::addToMap(const VexoSystemModel::SystemLocation& location,
                                                                    const ConstraintList& activeConstraints,
                                                                    VexoSystemModel::Bindings& bindings) {
    // Building before touching the map matters because operator[] inserts a null entry at once,
    // and a failing build would leave it behind for size() to count.
    std::unique_ptr<StateSpaceEquationSystem> system = createSSE(activeConstraints, bindings);
    std::unique_ptr<StateSpaceEquationSystem>& entry = m_systems[&location];
    // A location already present has its system replaced, and references to the old one dangle.
    entry = std::move(system);
    return *entry;
}

std::unique_ptr<StateSpaceEquationSystem>
StateSpaceEquationService::createSSE(const ConstraintList& activeConstraints,
                                     VexoSystemModel::Bindings& bindings) const {
    VexoEquationSolver::EquationSolver solver(activeConstraints, m_partition);
    // Secondary constraints must exist before any row is solved, since every transform below reads
    // this solver.
    solver.createSecondaryConstraints(bindings);
    VariableSet unknowns;
    // The column counts are shared by all three transforms, so with 2 states and 1 input, 3
    // outputs give a 3×2 state matrix, a 3×1 input matrix and an offset of 3.
    const std::uint64_t states = m_partition.states.size();
    const std::uint64_t inputs = m_partition.inputs.size();
    // The same `unknowns` set gathers variables across all three transforms, so the system
    // receives their union.
    std::unique_ptr<Transform> derivatives =
        createTransform(states, inputs, m_derivatives.size(), solver, m_derivatives, unknowns);
    std::unique_ptr<Transform> outputs =
        createTransform(states, inputs, m_partition.outputs.size(), solver, m_partition.outputs, unknowns);
    std::unique_ptr<Transform> autonomous =
        createTransform(states, inputs, m_partition.autonomous.size(), solver, m_partition.autonomous, unknowns);
    return std::make_unique<StateSpaceEquationSystem>(std::move(derivatives), std::move(outputs), std::move(autonomous),
                                                      unknowns);
}

std::unique_ptr<Transform> StateSpaceEquationService::createTransform(std::uint64_t stateColumns,
                                                                      std::uint64_t inputColumns, std::uint64_t rows,
                                                                      const VexoEquationSolver::EquationSolver& solver,
                                                                      const VariableList& variables,
                                                                      VariableSet& unknowns) const {
    VexoMatrix::Matrix stateMatrix(rows, stateColumns);
    VexoMatrix::Matrix inputMatrix(rows, inputColumns);
    VexoMatrix::ColumnVector offset(rows);
    // The row functor is applied to the variables in list order, so row i belongs to variables[i].
    std::for_each(variables.begin(), variables.end(),
                  VexoEquationSolver::CreateMatrixRow(solver, m_partition.inputs, m_partition.states, stateMatrix,
                                                      inputMatrix, offset, unknowns));
    return std::make_unique<Transform>(stateMatrix, inputMatrix, offset);
}

} // namespace VexoFilters_Impl

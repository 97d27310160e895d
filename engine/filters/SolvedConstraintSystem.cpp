/*
 * Solves the active constraints of a system location once into an ordered list of explicit
 * equations, caching the result per location. Each step evaluates that list into the bindings and
 * then removes it again. findLoops marks solved equations whose right side still reads their own
 * variable and that are linear in states and inputs. evaluateLoop sets such a variable from a
 * one-row transform instead of propagating its equation.
 */
#include "filters/SolvedConstraintSystem.h"

#include <algorithm>
#include <stdexcept>

#include "filters/Coefficients.h"
#include "filters/CreateMatrixRow.h"
#include "filters/EquationSolver.h"
#include "filters/GetVariableValue.h"
#include "model/Bindings.h"
#include "model/Constraint.h"
#include "model/SystemModel.h"
#include "model/VariablePartition.h"
#include "values/OperatorNode.h"
#include "values/RealValue.h"

namespace VexoFilters_Impl {

namespace {

// The solved equation "v = ..." still reads v on its right side.
bool readsItself(const VexoSystemModel::Variable& v, const VexoSystemModel::Constraint& equation) {
    // x = 2 * x + u gives x a coefficient of 2 and counts. x = u + 1 gives 0 and does not. A
    // non-binary root or null coefficients also count as no self-reference.
    const auto* root = dynamic_cast<const VexoExpressionTreeNodes::OperatorNode*>(equation.getExpression());
    if (root == nullptr || !root->binaryPrecondition()) {
        return false;
    }
    const VexoEquationSolver_Impl::Coefficients right =
        VexoEquationSolver_Impl::getCoefficients(v, *root->getRightChild());
    return !right.null() && right.a() != 0.0;
}

} // namespace

SolvedConstraintSystem::SolvedConstraintSystem(const VexoSystemModel::SystemModel& model) : Filter(model) {}

SolvedConstraintSystem::~SolvedConstraintSystem() = default;

const SolvedConstraintSystem::Constraint*
SolvedConstraintSystem::simulateInternal(double, const SystemLocation& referenceLocation,
                                         const ConstraintList& activeConstraints, const Telemetry&, bool justify,
                                         Bindings& bindings) {
    // The cache is keyed by the location's address alone, so later calls reuse the first call's
    // constraints whatever list they pass.
    const Solved& solved = solvedFor(referenceLocation, activeConstraints, bindings);
    const ConstraintList& secondary = solved.secondary;
    std::size_t added = 0;
    const Constraint* failed = evaluateOnce(solved, justify, bindings, added);
    // With five equations and the third failing, added is 3. The failing one is removed too, and
    // the last two were never added.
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
    // The solver is built over the copy kept in Solved, not over the caller's list.
    auto solved = std::make_unique<Solved>();
    solved->active = activeConstraints;
    solved->solver =
        std::make_unique<VexoEquationSolver::EquationSolver>(solved->active, getSystemModel().getVariablePartition());
    solved->solver->createSecondaryConstraints(bindings);
    solved->solver->getSecondaryConstraints(solved->secondary);
    findLoops(*solved);
    // The entry is held through a pointer, so the returned reference survives later insertions.
    return *m_solved.emplace(&location, std::move(solved)).first->second;
}

// No fixpoint: each solved equation reads only inputs, states and the equations before it.
const SolvedConstraintSystem::Constraint* SolvedConstraintSystem::evaluateOnce(const Solved& solved, bool justify,
                                                                               Bindings& bindings, std::size_t& added) {
    for (const Constraint* equation : solved.secondary) {
        // Each equation is added and initialized before it propagates. A failure returns at once,
        // leaving later equations unadded.
        bindings.add(*equation);
        ++added;
        bindings.initialize(*equation);
        const auto loop = solved.loops.find(equation);
        if (loop != solved.loops.end()) {
            // A loop equation is never propagated; its variable is set directly from its row.
            evaluateLoop(loop->second, bindings);
            continue;
        }
        m_touched.clear();
        if (!equation->propagate(m_touched, justify, bindings)) {
            return equation;
        }
    }
    return nullptr;
}

// A loop that is not linear keeps its equation, and its variable stays Unknown.
void SolvedConstraintSystem::findLoops(Solved& solved) const {
    const auto& partition = getSystemModel().getVariablePartition();
    const auto& solver = *solved.solver;
    for (const auto* map :
         {&solver.getDerivativeConstraints(), &solver.getOutputConstraints(), &solver.getAutonomousConstraints()}) {
        for (const auto& entry : *map) {
            // A null entry means the solver gave that variable no equation.
            if (entry.second == nullptr || !readsItself(*entry.first, *entry.second)) {
                continue;
            }
            VexoMatrix::Matrix stateRow(1, partition.states.size());
            VexoMatrix::Matrix inputRow(1, partition.inputs.size());
            VexoMatrix::ColumnVector offset(1);
            std::set<const Variable*> unknowns;
            try {
                VexoEquationSolver::CreateMatrixRow(solver, partition.inputs, partition.states, stateRow, inputRow,
                                                    offset, unknowns)(entry.first);
            } catch (const std::runtime_error&) {
                // A failure leaves no loop entry, so evaluateOnce propagates this equation as
                // usual.
                continue;
            }
            // The loop is keyed by the equation pointer, which is what evaluateOnce looks up.
            solved.loops[entry.second] = Loop{entry.first, std::make_unique<Transform>(stateRow, inputRow, offset)};
        }
    }
}

// The row's value when every state and input it reads is known; Unknown otherwise.
void SolvedConstraintSystem::evaluateLoop(const Loop& loop, const Bindings& bindings) const {
    const auto& partition = getSystemModel().getVariablePartition();
    VexoMatrix::ColumnVector x(partition.states.size());
    VexoMatrix::ColumnVector u(partition.inputs.size());
    std::vector<bool> statesKnown(x.rows());
    std::vector<bool> inputsKnown(u.rows());
    std::for_each(partition.states.begin(), partition.states.end(), GetVariableValue(x, statesKnown, bindings));
    std::for_each(partition.inputs.begin(), partition.inputs.end(), GetVariableValue(u, inputsKnown, bindings));
    bool known = true;
    for (std::uint64_t j = 0; j < x.rows(); ++j) {
        // Coefficients (0, 3) with state 0 unknown and state 1 known still count as known.
        known = known && (statesKnown[j] || loop.row->getStateMatrix()(0, j) == 0.0);
    }
    for (std::uint64_t j = 0; j < u.rows(); ++j) {
        known = known && (inputsKnown[j] || loop.row->getInputMatrix()(0, j) == 0.0);
    }
    // The computed value is written even when unknown; only its flag marks it.
    GetVariableValue::realValue(*loop.variable, bindings).setRealValue(!known, loop.row->apply(x, u)(0, 0));
}

} // namespace VexoFilters_Impl

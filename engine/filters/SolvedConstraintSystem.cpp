#include "SolvedConstraintSystem.h"

#include "Bindings.h"
#include "Command.h"
#include "CommandOperandNode.h"
#include "ConstExpressionNodeIterator.h"
#include "Constraint.h"
#include "EquationSolver.h"
#include "SystemModel.h"
#include "Variable.h"
#include "VariableOperandNode.h"

namespace VexoFilters_Impl {

namespace {

// A constraint files itself with the variables and commands it mentions; a solved equation dies
// with its solver, long before the model, so it must not stay filed there.
void unfile(const VexoSystemModel::Constraint& constraint) {
    using namespace VexoExpressionTreeNodes;
    for (VexoExpressionTreeNodes_Impl::ConstExpressionNodeIterator node(constraint.getExpression()), end; node != end;
         ++node) {
        if (node->isVariable())
            static_cast<const VariableOperandNode&>(*node).getVariable().removeConstraint(&constraint);
        else if (node->isOperand() && static_cast<const OperandNode&>(*node).isCommand())
            static_cast<const CommandOperandNode&>(*node).getCommand().removeConstraint(&constraint);
    }
}

} // namespace

SolvedConstraintSystem::SolvedConstraintSystem(const VexoSystemModel::SystemModel& model) : Filter(model) {}

SolvedConstraintSystem::~SolvedConstraintSystem() { releaseSolver(); }

const SolvedConstraintSystem::Constraint*
SolvedConstraintSystem::simulateInternal(double, const SystemLocation&, const ConstraintList& activeConstraints,
                                         const Telemetry&, bool justify, Bindings& bindings) {
    releaseSolver();
    m_solver = std::make_unique<VexoEquationSolver::EquationSolver>(activeConstraints,
                                                                    getSystemModel().getVariablePartition());
    m_solver->createSecondaryConstraints(bindings);
    m_solver->getSecondaryConstraints(m_secondary);
    std::size_t added = 0;
    const Constraint* failed = evaluateOnce(justify, bindings, added);
    for (std::size_t i = 0; i < added; ++i)
        bindings.remove(*m_secondary[i]);
    return failed;
}

// No fixpoint: each solved equation already reads only known variables.
const SolvedConstraintSystem::Constraint* SolvedConstraintSystem::evaluateOnce(bool justify, Bindings& bindings,
                                                                               std::size_t& added) {
    for (const Constraint* secondary : m_secondary) {
        bindings.add(*secondary);
        ++added;
        bindings.initialize(*secondary);
        m_touched.clear();
        if (!secondary->propagate(m_touched, justify, bindings))
            return secondary;
    }
    return nullptr;
}

void SolvedConstraintSystem::releaseSolver() {
    if (m_solver == nullptr)
        return;
    // Asked again: after a failed solving the list holds only what was made before the failure.
    m_secondary.clear();
    m_solver->getSecondaryConstraints(m_secondary);
    for (const Constraint* secondary : m_secondary)
        unfile(*secondary);
    m_solver.reset();
    m_secondary.clear();
}

} // namespace VexoFilters_Impl

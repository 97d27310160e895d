/*
 * Derives, for each derivative, output and autonomous variable of a partition, a secondary
 * constraint that expresses it through inputs and states alone. createSecondaryConstraint clones
 * every constraint expression, splitting conjunctions, into a heap whose top is the equation with
 * the fewest distinct variables. It then eliminates unknown variables one at a time, solving for
 * each with rewrite rules and substituting the result into the remaining equations, until an
 * equation in v over known variables comes out. The constructor fills the three maps with null
 * values, createSecondaryConstraints fills them in, and the destructor unregisters and deletes
 * each constraint.
 */
#include "filters/EquationSolver.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

#include "filters/SimplifyingRewriteRule.h"
#include "filters/SolvingRewriteRule.h"
#include "filters/TreeShape.h"
#include "filters/TreeSurgeon.h"
#include "model/Command.h"
#include "model/Constraint.h"
#include "model/Variable.h"
#include "model/VariablePartition.h"
#include "values/CommandOperandNode.h"
#include "values/ConstExpressionNodeIterator.h"
#include "values/ConstantOperandNode.h"
#include "values/OperatorNode.h"
#include "values/TreeSearch.h"
#include "values/VariableOperandNode.h"

namespace VexoEquationSolver {

using namespace VexoExpressionTreeNodes_Impl;
using VexoEquationSolver_Impl::occurs;
using VexoEquationSolver_Impl::SimplifyingRewriteRule;
using VexoEquationSolver_Impl::SolvingRewriteRule;
using VexoEquationSolver_Impl::TreeSurgeon;
using VexoExpressionTreeNodes::ExpressionNode;
using VexoExpressionTreeNodes::OperatorNode;
using VexoExpressionTreeNodes::VariableSet;
using VexoSystemModel::Bindings;

namespace {

std::size_t distinctVariables(const ExpressionNode& e) {
    // An empty known set makes every variable count as remaining, so this counts all distinct
    // variables in e.
    return VexoExpressionTreeNodes::findRemainingVariables(e, VariableSet()).size();
}

// The cast is unchecked; each caller tests isOperator first.
OperatorNode& asOperatorNode(ExpressionNode& e) { return static_cast<OperatorNode&>(e); }

bool isEquation(const ExpressionNode& e) {
    const OperatorNode* op = VexoEquationSolver_Impl::withCode(&e, EQUAL);
    return op != nullptr && op->binaryPrecondition();
}

// For example, v = 2*x + 1 counts as solved for v, while v = v/2 does not, because v still occurs
// on the right.
bool isSolvedFor(const ExpressionNode& e, const VexoSystemModel::Variable& v) {
    if (!isEquation(e)) {
        return false;
    }
    const auto& equation = static_cast<const OperatorNode&>(e);
    return VexoEquationSolver_Impl::isVariableOperandOf(equation.getLeftChild(), v) &&
           !occurs(equation.getRightChild(), v);
}

// Returns the exception for the caller to throw. The message names the equation in its current,
// partly rewritten form.
std::runtime_error unableToSolve(const ExpressionNode& e, const VexoSystemModel::Variable& w) {
    std::ostringstream message;
    message << "Unable to solve Constraint: ";
    e.print(message);
    message << " for Variable: " << w;
    return std::runtime_error(message.str());
}

// A constraint registers itself with every variable and command it mentions; a secondary one must
// take itself out again, or those sets would keep a dangling pointer once the solver is gone.
void destroySecondaryConstraint(const VexoSystemModel::Constraint* constraint) {
    using namespace VexoExpressionTreeNodes;
    for (ConstExpressionNodeIterator node(constraint->getExpression()), end; node != end; ++node) {
        if (node->isVariable()) {
            static_cast<const VariableOperandNode&>(*node).getVariable().removeConstraint(constraint);
        } else if (node->isOperand() && static_cast<const OperandNode&>(*node).isCommand()) {
            static_cast<const CommandOperandNode&>(*node).getCommand().removeConstraint(constraint);
        }
    }
    delete constraint;
}

void writeVariables(std::ostream& out, const char* title, const EquationSolver::VariableList& variables) {
    out << title << " Variable list...\n";
    for (const VexoSystemModel::Variable* variable : variables) {
        out << *variable << '\n';
    }
}

// NULL marks a key for which no secondary constraint exists, either because none was derived or
// because none has been created yet.
void writeConstraints(std::ostream& out, const char* title, const EquationSolver::ConstraintMap& map) {
    out << title << " Constraints list... \n";
    for (const auto& entry : map) {
        if (entry.second != nullptr) {
            out << *entry.second;
        } else {
            out << "NULL";
        }
        out << '\n';
    }
}

// emplace leaves an existing key untouched, so a variable listed twice yields one entry.
void fillKeys(EquationSolver::ConstraintMap& map, const EquationSolver::VariableList& variables) {
    for (const VexoSystemModel::Variable* variable : variables) {
        map.emplace(variable, nullptr);
    }
}

// Each pointer is reset after deletion, so a second pass deletes nothing.
void destroyAll(EquationSolver::ConstraintMap& map) {
    for (auto& entry : map) {
        if (entry.second != nullptr) {
            destroySecondaryConstraint(entry.second);
            entry.second = nullptr;
        }
    }
}

} // namespace

// std heaps keep the greatest element on top, and this returns true when a has more variables than
// b. The equation with the fewest distinct variables therefore comes out first. Equal counts
// compare false both ways.
bool EquationSolver::PriorityLT::operator()(const ExpressionNode* a, const ExpressionNode* b) const {
    return a != b && distinctVariables(*a) > distinctVariables(*b);
}

// The derivative map is keyed by each state's derivative, not by the state itself. All values
// start null.
EquationSolver::EquationSolver(const ConstraintList& constraints, const VexoSystemModel::VariablePartition& partition)
    : m_constraints(constraints), m_partition(partition) {
    for (const Variable* state : partition.states) {
        m_derivativeConstraints.emplace(state->getDerivative(), nullptr);
    }
    fillKeys(m_outputConstraints, partition.outputs);
    fillKeys(m_autonomousConstraints, partition.autonomous);
}

EquationSolver::~EquationSolver() {
    destroyAll(m_derivativeConstraints);
    destroyAll(m_outputConstraints);
    destroyAll(m_autonomousConstraints);
}

// Each key is derived on its own from the full constraint list, in the order derivative, output,
// autonomous.
void EquationSolver::createSecondaryConstraints(Bindings& bindings) {
    createForKeys(m_derivativeConstraints, bindings);
    createForKeys(m_outputConstraints, bindings);
    createForKeys(m_autonomousConstraints, bindings);
}

// createSecondaryConstraint may return nullptr. That entry stays null and is skipped by
// getSecondaryConstraints and getConstraint.
void EquationSolver::createForKeys(ConstraintMap& map, Bindings& bindings) {
    for (auto& entry : map) {
        entry.second =
            createSecondaryConstraint(*entry.first, m_constraints, m_partition.inputs, m_partition.states, bindings);
    }
}

// Appends to out without clearing it, and leaves out null entries.
void EquationSolver::getSecondaryConstraints(ConstraintList& out) const {
    for (const ConstraintMap* map : {&m_derivativeConstraints, &m_outputConstraints, &m_autonomousConstraints}) {
        for (const auto& entry : *map) {
            if (entry.second != nullptr) {
                out.push_back(entry.second);
            }
        }
    }
}

// Returns the first non-null entry found, searching the derivative map, then the output map, then
// the autonomous map.
const VexoSystemModel::Constraint* EquationSolver::getConstraint(const Variable& v) const {
    for (const ConstraintMap* map : {&m_derivativeConstraints, &m_outputConstraints, &m_autonomousConstraints}) {
        auto found = map->find(&v);
        if (found != map->end() && found->second != nullptr) {
            return found->second;
        }
    }
    return nullptr;
}

namespace {

using Equation = std::unique_ptr<ExpressionNode>;
using WorkQueue = std::vector<Equation>;

bool comesLater(const Equation& a, const Equation& b) { return EquationSolver::PriorityLT()(a.get(), b.get()); }

// The queue is a binary heap over an array, as a standard priority queue keeps it.
void push(WorkQueue& queue, Equation equation) {
    queue.push_back(std::move(equation));
    std::push_heap(queue.begin(), queue.end(), comesLater);
}

Equation pop(WorkQueue& queue) {
    std::pop_heap(queue.begin(), queue.end(), comesLater);
    Equation top = std::move(queue.back());
    queue.pop_back();
    return top;
}

// A conjunction is split recursively, so each conjunct becomes its own equation. Each is
// simplified before it is pushed, because its heap position depends on its variable count.
void cloneExpression(const ExpressionNode& tree, WorkQueue& queue, Bindings& bindings) {
    if (const OperatorNode* conjunction = VexoEquationSolver_Impl::withCode(&tree, AND)) {
        cloneExpression(*conjunction->getLeftChild(), queue, bindings);
        cloneExpression(*conjunction->getRightChild(), queue, bindings);
        return;
    }
    Equation clone(tree.clone());
    EquationSolver::simplify(*clone, bindings);
    push(queue, std::move(clone));
}

// Tries the operation on a scratch clone, so a failed attempt leaves e as it was.
bool solvesAfter(const OperatorNode& e, OperatorCode op, const VexoSystemModel::Variable& w, Bindings& bindings) {
    std::unique_ptr<OperatorNode> scratch(static_cast<OperatorNode*>(e.clone()));
    TreeSurgeon(*scratch, bindings).operateWithVariable(op, w);
    // The attempt also counts as a success when w has vanished from the scratch copy.
    return EquationSolver::solveFor(*scratch, w, bindings) || !occurs(scratch.get(), w);
}

// Isolates w in e directly, or after multiplying, or else dividing, both sides by w.
void solveUnknown(ExpressionNode& e, const VexoSystemModel::Variable& w, Bindings& bindings) {
    if (!e.isOperator()) {
        throw unableToSolve(e, w);
    }
    OperatorNode& equation = asOperatorNode(e);
    // Either w is isolated, or it cancelled out. In both cases substitute can use e as it stands.
    if (EquationSolver::solveFor(equation, w, bindings) || !occurs(&equation, w)) {
        return;
    }
    // Multiplying is tried before dividing. The real equation is changed only after the scratch
    // copy has shown that the operation works.
    for (OperatorCode op : {MULTIPLY, DIVIDE}) {
        if (solvesAfter(equation, op, w, bindings)) {
            TreeSurgeon(equation, bindings).operateWithVariable(op, w);
            EquationSolver::solveFor(equation, w, bindings);
            return;
        }
    }
    throw unableToSolve(e, w);
}

// Replaces w in every other equation by what e says it is, or by 0 when w cancelled out of e.
void substitute(WorkQueue& queue, const ExpressionNode& e, const VexoSystemModel::Variable& w, Bindings& bindings) {
    const VexoExpressionTreeNodes::ConstantOperandNode zero(0.0);
    // When w occurs, e has the form w = rhs, so rhs replaces it. For example, from w = x + 1, the
    // equation v = 2*w becomes v = 2*(x + 1).
    const ExpressionNode& replacement =
        occurs(&e, w) ? *static_cast<const OperatorNode&>(e).getRightChild() : static_cast<const ExpressionNode&>(zero);
    // The equations are rebuilt into a new heap, because substitution changes their variable
    // counts and editing them in place would break the heap order.
    WorkQueue next;
    while (!queue.empty()) {
        Equation other = pop(queue);
        if (other->isOperator()) {
            TreeSurgeon(asOperatorNode(*other), bindings).replaceVariable(w, replacement);
        } else if (VexoEquationSolver_Impl::isVariableOperandOf(other.get(), w)) {
            other.reset(replacement.clone());
        }
        EquationSolver::simplify(*other, bindings);
        push(next, std::move(other));
    }
    queue.swap(next);
}

} // namespace

const VexoSystemModel::Constraint* EquationSolver::createSecondaryConstraint(const Variable& v,
                                                                             const ConstraintList& constraints,
                                                                             const VariableList& inputs,
                                                                             const VariableList& states,
                                                                             Bindings& bindings) const {
    // The known set holds the inputs, the states and v itself, so v is never chosen for
    // elimination.
    VariableSet known(inputs.begin(), inputs.end());
    known.insert(states.begin(), states.end());
    known.insert(&v);
    WorkQueue queue;
    for (const Constraint* constraint : constraints) {
        cloneExpression(*constraint->getExpression(), queue, bindings);
    }
    while (!queue.empty()) {
        Equation e = pop(queue);
        const VariableSet remaining = VexoExpressionTreeNodes::findRemainingVariables(*e, known);
        if (!remaining.empty()) {
            const Variable& w = **remaining.begin();
            // If w cannot be isolated, this throws and the whole derivation for v fails with that
            // message.
            solveUnknown(*e, w, bindings);
            // e is not pushed back. Once w is substituted away, the remaining equations no longer
            // need it.
            substitute(queue, *e, w, bindings);
            continue;
        }
        // Only an equation determines v; any other relation that mentions it is passed over.
        if (!occurs(e.get(), v) || !isEquation(*e)) {
            continue;
        }
        // A rearranged equation has no direction left: the secondary constraint is a plain one.
        e->setAssignmentOperator(false);
        // The new constraint takes e's tree, and the calling map owns the constraint until the
        // destructor deletes it.
        return new Constraint(e.release(), nullptr, false);
    }
    // nullptr when the queue runs out before an equation in v over known variables appears.
    return nullptr;
}

// Simplifies first, then applies solving rules one at a time, simplifying after each, until none
// applies. The result is whether e now reads v = an expression free of v.
bool EquationSolver::solveFor(OperatorNode& e, const Variable& v, Bindings& bindings) {
    simplify(e, bindings);
    while (const SolvingRewriteRule* rule = SolvingRewriteRule::firstApplying(e, v, bindings)) {
        rule->action(e, bindings);
        simplify(e, bindings);
    }
    return isSolvedFor(e, v);
}

// Post-order: operator children are simplified before their parent, so the parent's rules see
// simplified children. Operand children are left as they are.
void EquationSolver::simplify(ExpressionNode& node, Bindings& bindings) {
    if (!node.isOperator()) {
        return;
    }
    OperatorNode& op = asOperatorNode(node);
    if (op.getLeftChild() != nullptr && op.getLeftChild()->isOperator()) {
        simplify(*op.getLeftChild(), bindings);
    }
    if (op.getRightChild() != nullptr && op.getRightChild()->isOperator()) {
        simplify(*op.getRightChild(), bindings);
    }
    // Rules are applied to this node until none applies. The loop ends only when the rules stop
    // matching.
    while (const SimplifyingRewriteRule* rule = SimplifyingRewriteRule::firstApplying(op, bindings)) {
        rule->action(op, bindings);
    }
}

// Prints the four variable lists and then the three constraint maps, with null entries printed as
// NULL.
std::ostream& operator<<(std::ostream& out, const EquationSolver& solver) {
    const VexoSystemModel::VariablePartition& partition = solver.getPartition();
    writeVariables(out, "Input", partition.inputs);
    writeVariables(out, "State", partition.states);
    writeVariables(out, "Output", partition.outputs);
    writeVariables(out, "Autonomous", partition.autonomous);
    writeConstraints(out, "Derivative", solver.getDerivativeConstraints());
    writeConstraints(out, "Output", solver.getOutputConstraints());
    writeConstraints(out, "Autonomous", solver.getAutonomousConstraints());
    return out;
}

} // namespace VexoEquationSolver

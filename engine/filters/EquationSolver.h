#pragma once

#include <map>
#include <memory>
#include <ostream>
#include <vector>

namespace VexoExpressionTreeNodes {
class ExpressionNode;
class OperatorNode;
} // namespace VexoExpressionTreeNodes

namespace VexoSystemModel {
class Bindings;
class Constraint;
class Variable;
struct VariablePartition;
} // namespace VexoSystemModel

namespace VexoEquationSolver {

// Derives, from the active constraints, one equation per computed variable (state derivatives,
// outputs, autonomous variables) that otherwise mentions only inputs and states: its secondary
// constraint. All rewriting happens on clones; the model's trees are never changed.
class EquationSolver {
public:
    using Constraint = VexoSystemModel::Constraint;
    using Variable = VexoSystemModel::Variable;
    using VariableList = std::vector<const Variable*>;
    using ConstraintList = std::vector<const Constraint*>;
    using ConstraintMap = std::map<const Variable*, const Constraint*>;

    // Order of the work queue: the equation with the fewest distinct variables comes out first.
    struct PriorityLT {
        bool operator()(const VexoExpressionTreeNodes::ExpressionNode* a,
                        const VexoExpressionTreeNodes::ExpressionNode* b) const;
    };

    EquationSolver(const ConstraintList& constraints, const VexoSystemModel::VariablePartition& partition);
    ~EquationSolver();
    EquationSolver(const EquationSolver&) = delete;
    EquationSolver& operator=(const EquationSolver&) = delete;

    // Throws std::runtime_error "Unable to solve Constraint: ..." when an unknown variable cannot be
    // isolated; the secondary constraints made before the failure are kept.
    void createSecondaryConstraints(VexoSystemModel::Bindings& bindings);
    // Appends the secondary constraints: derivatives, then outputs, then autonomous variables.
    void getSecondaryConstraints(ConstraintList& out) const;
    const Constraint* getConstraint(const Variable& v) const;

    const VexoSystemModel::VariablePartition& getPartition() const { return m_partition; }
    const ConstraintMap& getDerivativeConstraints() const { return m_derivativeConstraints; }
    const ConstraintMap& getOutputConstraints() const { return m_outputConstraints; }
    const ConstraintMap& getAutonomousConstraints() const { return m_autonomousConstraints; }

    // Rewrites e until it reads "v = expression free of v" or no solving rule applies; true on success.
    static bool solveFor(VexoExpressionTreeNodes::OperatorNode& e, const Variable& v,
                         VexoSystemModel::Bindings& bindings);
    // Applies the simplifying rules bottom-up; the node itself is kept, its children may be replaced.
    static void simplify(VexoExpressionTreeNodes::ExpressionNode& node, VexoSystemModel::Bindings& bindings);

private:
    const Constraint* createSecondaryConstraint(const Variable& v, const ConstraintList& constraints,
                                                const VariableList& inputs, const VariableList& states,
                                                VexoSystemModel::Bindings& bindings) const;
    void createForKeys(ConstraintMap& map, VexoSystemModel::Bindings& bindings);

    const ConstraintList& m_constraints;
    const VexoSystemModel::VariablePartition& m_partition;
    ConstraintMap m_derivativeConstraints;
    ConstraintMap m_outputConstraints;
    ConstraintMap m_autonomousConstraints;
};

std::ostream& operator<<(std::ostream& out, const EquationSolver& solver);

} // namespace VexoEquationSolver

#pragma once

#include <memory>
#include <ostream>
#include <set>
#include <vector>

namespace VexoExpressionTreeNodes {
class ExpressionNode;
}

namespace VexoSystemModel {

class Bindings;
class Location;
class Variable;

// A relation that holds always (no location) or while its location is current. It owns its tree.
class Constraint {
public:
    using VariableSet = std::set<const Variable*>;
    using ConstraintSet = std::set<const Constraint*>;
    // The same constraints in the order reached, repeats included: filling it needs no fresh memory
    // once its capacity suffices.
    using ConstraintList = std::vector<const Constraint*>;

    // Placeholder for the dependency graph: no tree, no location.
    static const Constraint m_dummyConstraint;

    Constraint(const VexoExpressionTreeNodes::ExpressionNode* tree, const Location* location, bool isAssignment);
    ~Constraint();
    Constraint(const Constraint&) = delete;
    Constraint& operator=(const Constraint&) = delete;

    const VexoExpressionTreeNodes::ExpressionNode* getExpression() const { return m_tree.get(); }
    const Location* getLocation() const { return m_location; }
    bool isAssignment() const { return m_assignment; }
    const VariableSet& getVariables() const { return m_variables; }
    const VariableSet& getLeftVariables() const { return m_leftVariables; }
    const VariableSet& getRightVariables() const { return m_rightVariables; }

    bool isTrue(const Bindings& bindings) const;
    // Runs the tree to a fixpoint; returns whether the constraint can still hold. Every active
    // constraint that mentions a narrowed variable lands in `touched` (a ConstraintSet or a
    // ConstraintList).
    template <class Touched>
    bool propagate(Touched& touched, bool justify, const Bindings& bindings) const;
    bool invariant() const { return m_tree != nullptr; }

private:
    Constraint();
    void registerOperands() const;
    template <class Touched>
    void spreadChanges(Touched& touched, bool justify, const Bindings& bindings) const;
    void gatherJustifications(const Bindings& bindings) const;
    bool assertRoot(const Bindings& bindings) const;
    bool rootAllows(const Bindings& bindings) const;

    std::unique_ptr<const VexoExpressionTreeNodes::ExpressionNode> m_tree;
    const Location* m_location;
    bool m_assignment;
    VariableSet m_variables;
    VariableSet m_leftVariables;
    VariableSet m_rightVariables;
};

std::ostream& operator<<(std::ostream& out, const Constraint& constraint);

} // namespace VexoSystemModel

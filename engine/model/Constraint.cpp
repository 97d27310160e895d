#include "model/Constraint.h"

#include <utility>
#include <vector>

#include "model/Bindings.h"
#include "model/Command.h"
#include "model/Variable.h"
#include "values/BooleanValue.h"
#include "values/CommandOperandNode.h"
#include "values/ConstExpressionNodeIterator.h"
#include "values/OperatorNode.h"
#include "values/TreeSearch.h"
#include "values/Value.h"
#include "values/VariableOperandNode.h"

namespace VexoSystemModel {

using VexoExpressionTreeNodes::ExpressionNode;
using VexoExpressionTreeNodes::OperandNode;
using VexoExpressionTreeNodes::OperatorNode;
using VexoExpressionTreeNodes_Impl::ConstExpressionNodeIterator;

const Constraint Constraint::m_dummyConstraint;

Constraint::Constraint() : m_location(nullptr), m_assignment(false) {}

Constraint::Constraint(const ExpressionNode* tree, const Location* location, bool isAssignment)
    : m_tree(tree), m_location(location), m_assignment(isAssignment) {
    // A tree refused as an assignment must leave no trace in its variables and commands.
    if (isAssignment) {
        tree->setAssignmentOperator(true);
    }
    m_variables = VexoExpressionTreeNodes::findRemainingVariables(*tree, VariableSet());
    registerOperands();
    if (!isAssignment) {
        return;
    }
    const auto& root = static_cast<const OperatorNode&>(*tree);
    m_leftVariables = VexoExpressionTreeNodes::findRemainingVariables(*root.getLeftChild(), VariableSet());
    m_rightVariables = VexoExpressionTreeNodes::findRemainingVariables(*root.getRightChild(), VariableSet());
}

Constraint::~Constraint() = default;

void Constraint::registerOperands() const {
    for (ConstExpressionNodeIterator node(m_tree.get()), end; node != end; ++node) {
        if (node->isVariable()) {
            static_cast<const VexoExpressionTreeNodes::VariableOperandNode&>(*node).getVariable().addConstraint(this);
        } else if (node->isOperand() && static_cast<const OperandNode&>(*node).isCommand()) {
            static_cast<const VexoExpressionTreeNodes::CommandOperandNode&>(*node).getCommand().addConstraint(this);
        }
    }
}

bool Constraint::isTrue(const Bindings& bindings) const { return m_tree->entailed(bindings); }

template <class Touched>
bool Constraint::propagate(Touched& touched, bool justify, const Bindings& bindings) const {
    for (;;) {
        if (!assertRoot(bindings)) {
            return false;
        }
        const VexoExpressionTreeNodes::PropagationResult result = m_tree->propagate(bindings);
        spreadChanges(touched, justify, bindings);
        if (!result.first) {
            return false;
        }
        if (!result.second) {
            return rootAllows(bindings);
        }
    }
}

// Every narrowed variable wakes the active constraints that mention it; with justification on,
// knowledge carries its assumptions from this constraint to the value and on to those constraints.
// The assumptions of all the values changed together reach this constraint first, so that what a
// value computed here receives does not depend on the order in which the variables are visited.
template <class Touched>
void Constraint::spreadChanges(Touched& touched, bool justify, const Bindings& bindings) const {
    if (justify) {
        gatherJustifications(bindings);
    }
    for (const Variable* variable : m_variables) {
        const VexoValue::Value* value = bindings.get(*variable);
        if (value == nullptr || !value->isChanged()) {
            continue;
        }
        value->setChanged(false);
        if (justify) {
            value->appendJustification(bindings.getJustification(*this));
        }
        for (const Constraint* other : variable->getConstraints()) {
            if (!bindings.isEntailed(*other)) {
                continue;
            }
            touched.insert(touched.end(), other);
            if (justify) {
                bindings.appendJustification(*other, value->getJustification());
            }
        }
    }
}

template bool Constraint::propagate(ConstraintSet&, bool, const Bindings&) const;
template bool Constraint::propagate(ConstraintList&, bool, const Bindings&) const;

void Constraint::gatherJustifications(const Bindings& bindings) const {
    for (const Variable* variable : m_variables) {
        const VexoValue::Value* value = bindings.get(*variable);
        if (value != nullptr && value->isChanged()) {
            bindings.appendJustification(*this, value->getJustification());
        }
    }
}

// A constraint states that its tree holds: the relations below the root narrow their operands
// only from a node known to be true, so the root must be told.
bool Constraint::assertRoot(const Bindings& bindings) const {
    const auto* root = dynamic_cast<const VexoValue::BooleanValue*>(bindings.get(*m_tree));
    return root == nullptr || root->intersectValue(VexoUtilities::B3_TRUE);
}

bool Constraint::rootAllows(const Bindings& bindings) const {
    const auto* root = dynamic_cast<const VexoValue::BooleanValue*>(bindings.get(*m_tree));
    return root == nullptr || !root->getBooleanValue().isFalse();
}

std::ostream& operator<<(std::ostream& out, const Constraint& constraint) {
    if (constraint.getExpression() != nullptr) {
        constraint.getExpression()->print(out);
    }
    return out << '\n';
}

} // namespace VexoSystemModel

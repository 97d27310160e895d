/*
 * Builds one transition between two locations of the same component. The constructor resolves and
 * checks both endpoints by name. createTransition parses the optional guard and reset texts and
 * hands the results to the factory. Every failed check throws std::runtime_error, and messages
 * from createTransition start with a prefix naming both locations.
 */
#include "loading/TransitionCreator.h"

#include <memory>
#include <stdexcept>
#include <vector>

#include "loading/ConstraintParser.h"
#include "model/Bindings.h"
#include "model/Constraint.h"
#include "model/Location.h"
#include "model/NameService.h"
#include "model/SystemModel.h"
#include "values/OperatorNode.h"
#include "values/Value.h"
#include "values/VariableOperandNode.h"

namespace VexoLoaders_Impl {

using VexoExpressionTreeNodes::ExpressionNode;

// Empty names are rejected before any lookup; the base gets the fixed name "anonymous", while the
// name registered in createTransition comes from the guard.
TransitionCreator::TransitionCreator(const std::string& fromName, const std::string& toName,
                                     VexoSystemModel::SystemModel& model)
    : ModelEntityCreator("anonymous", model), m_from(nullptr), m_to(nullptr), m_model(model) {
    if (fromName.empty()) {
        throw std::runtime_error("Empty from Location name");
    }
    if (toName.empty()) {
        throw std::runtime_error("Empty to Location name");
    }
    m_from = findLocation(fromName, "from");
    m_to = findLocation(toName, "to");
    // Components are compared by address, so only the very same component object passes.
    if (&m_from->getComponent() != &m_to->getComponent()) {
        throw std::runtime_error("Transition Locations have different Components");
    }
}

const VexoSystemModel::Location* TransitionCreator::findLocation(const std::string& name,
                                                                 const std::string& role) const {
    const VexoSystemModel::Location* location = names().findLocation(name, true, nullptr);
    if (location == nullptr) {
        throw std::runtime_error("Unable to find " + role + " Location '" + name + "'");
    }
    return location;
}

const VexoSystemModel::Transition* TransitionCreator::createTransition(double probability, const std::string& guardText,
                                                                       const std::string& resetText,
                                                                       const VexoLoaders::SymbolTable& symbolTable,
                                                                       const VexoSystemModel::Component* component) {
    const std::string prefix =
        "For Transition between " + names().getName(*m_from) + " and " + names().getName(*m_to) + "\n";
    // Written as a negated range test so that NaN, which fails both comparisons, is rejected too;
    // 0 and 1 themselves pass.
    if (!(probability >= 0.0 && probability <= 1.0)) {
        throw std::runtime_error(prefix + ", probability is not between 0 and 1.");
    }
    // Guards are filed nowhere in the model, so they stay ours until the transition takes them.
    std::unique_ptr<const VexoSystemModel::Constraint> guard;
    if (!guardText.empty()) {
        const ExpressionNode* tree = VexoLoaders::ConstraintParser::parse(guardText, m_model, symbolTable, component);
        guard.reset(getFactory().createConstraint(tree, true, nullptr, false));
    }
    VexoSystemModel::Transition::ResetMap resets;
    parseResetConditions(resetText, symbolTable, component, prefix, resets);
    // With a guard, the name is its parsed expression printed back; without one it is guardText,
    // which is then empty.
    const std::string name = guard ? guard->getExpression()->toString(true) : guardText;
    // release() passes the guard to the factory only after the resets have parsed, so a throw from
    // parseResetConditions still frees it.
    const VexoSystemModel::Transition* transition =
        getFactory().createTransition(*m_from, *m_to, probability, resets, guard.release());
    names().constrainTransition(name, *transition);
    return transition;
}

void TransitionCreator::parseResetConditions(const std::string& resetText, const VexoLoaders::SymbolTable& symbolTable,
                                             const VexoSystemModel::Component* component, const std::string& prefix,
                                             VexoSystemModel::Transition::ResetMap& resets) const {
    if (resetText.empty()) {
        return;
    }
    // The parsed tree is owned here and freed on return or throw; only the cloned value outlives
    // it.
    const std::unique_ptr<const ExpressionNode> tree(
        VexoLoaders::ConstraintParser::parse(resetText, m_model, symbolTable, component));
    const std::string error = prefix + "\nReset Condition Error - ";
    // Exactly one reset is read: an equality whose left child is a variable and whose right child
    // is an operand that is not a variable, both of the same type.
    if (!tree->isOperator()) {
        throw std::runtime_error(prefix + "\nReset Condition is not an Operator");
    }
    const auto& equality = static_cast<const VexoExpressionTreeNodes::OperatorNode&>(*tree);
    if (equality.getCode() != VexoExpressionTreeNodes_Impl::EQUAL) {
        throw std::runtime_error(prefix + "\nReset Condition is not an Equality");
    }
    const ExpressionNode& left = *equality.getLeftChild();
    const ExpressionNode& right = *equality.getRightChild();
    if (!left.isVariable()) {
        throw std::runtime_error(error + "Left hand side is not a Variable");
    }
    if (right.isVariable() || !right.isOperand()) {
        throw std::runtime_error(error + "Right hand side is not a constant");
    }
    if (left.getType() != right.getType()) {
        throw std::runtime_error(error + "Left and right hand sides are different types");
    }
    const auto& variable = static_cast<const VexoExpressionTreeNodes::VariableOperandNode&>(left).getVariable();
    // A command on the right is read like a constant: its value in the bindings.
    const VexoValue::Value* value = right.evaluate(m_model.getBindings());
    if (value == nullptr) {
        throw std::runtime_error(error + "Right hand side is not a constant");
    }
    // Assigning by key replaces any entry already in resets for this variable; the clone is what
    // the caller then owns.
    resets[&variable] = value->clone();
}

} // namespace VexoLoaders_Impl

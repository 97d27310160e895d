/*
 * Connects two variables, named by the caller, with an equality constraint. The constructor looks
 * up both variables and checks that they agree in type and domain, throwing before anything is
 * built. createConnection then builds the tree left = right, hands it to the factory, and records
 * it globally in the name service under a text made from the two names.
 */
#include "loading/ConnectionCreator.h"

#include <stdexcept>

#include "model/Constraint.h"
#include "model/NameService.h"
#include "model/Variable.h"
#include "values/OperatorNode.h"
#include "values/VariableOperandNode.h"

namespace VexoLoaders_Impl {

// The base is constructed first, so names() already works when findVariable runs during member
// initialization; a missing variable throws before checkMatch is reached.
ConnectionCreator::ConnectionCreator(const std::string& leftName, const std::string& rightName,
                                     VexoSystemModel::SystemModel& model, bool assignment)
    : ModelEntityCreator("anonymous", model), m_leftName(leftName), m_rightName(rightName),
      m_left(findVariable(leftName)), m_right(findVariable(rightName)), m_assignment(assignment) {
    checkMatch();
}

const VexoSystemModel::Variable* ConnectionCreator::findVariable(const std::string& name) const {
    const VexoSystemModel::Variable* variable = names().findVariable(name, true, nullptr);
    if (variable == nullptr) {
        throw std::runtime_error("For a connection, unable to find a Variable named '" + name + "'");
    }
    return variable;
}

void ConnectionCreator::checkMatch() const {
    if (m_left->getType() != m_right->getType()) {
        throw std::runtime_error("For a connection, the Variables' types don't match.");
    }
    const bool domainsDiffer = m_left->getDomain() != m_right->getDomain();
    if (m_left->getType() == VexoValue::ENUMERATION && domainsDiffer) {
        throw std::runtime_error(std::string("For a connection, ") + "the Enumeration Variables' Domains don't match.");
    }
    // Enumerations throw on any difference in domain pointer. Reals accept a missing domain on
    // either side, so only two present and differing domains throw.
    if (m_left->getType() == VexoValue::REAL && m_left->getDomain() != nullptr && m_right->getDomain() != nullptr &&
        domainsDiffer) {
        throw std::runtime_error(std::string("For a connection, ") + "the Real Variables' Domains don't match.");
    }
}

const VexoSystemModel::Constraint* ConnectionCreator::createConnection() {
    auto* tree = new VexoExpressionTreeNodes::OperatorNode(
        VexoExpressionTreeNodes_Impl::EQUAL, new VexoExpressionTreeNodes::VariableOperandNode(*m_left),
        new VexoExpressionTreeNodes::VariableOperandNode(*m_right), false);
    const VexoSystemModel::Constraint* constraint = getFactory().createConstraint(tree, false, nullptr, m_assignment);
    // The global record is keyed by both names in parentheses; left a and right b give (a)=(b).
    names().constrainGlobally("(" + m_leftName + ")=(" + m_rightName + ")", m_assignment);
    return constraint;
}

} // namespace VexoLoaders_Impl

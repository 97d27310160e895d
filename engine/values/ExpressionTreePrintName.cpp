/*
 * Builds the text of expression trees. Operators are printed through the print-order walk,
 * variables and commands through their names in the name service, and constants through their
 * source name or their value. Enumeration elements always print unqualified, whatever the mode.
 */
#include "values/ExpressionTreePrintName.h"

#include "model/NameService.h"
#include "values/BooleanValue.h"
#include "values/CommandOperandNode.h"
#include "values/ConstantOperandNode.h"
#include "values/EnumerationValue.h"
#include "values/IntervalValue.h"
#include "values/OperatorNode.h"
#include "values/PrintOrder.h"
#include "values/RealValue.h"
#include "values/StringUtilities.h"
#include "values/VariableOperandNode.h"

namespace VexoExpressionTreeNodes_Impl {

using namespace VexoExpressionTreeNodes;
using namespace VexoValue;
using VexoSystemModel::NameService;

// Operators are tested first and variables second; any remaining operand that is not a command is
// taken to be a constant node.
std::string ExpressionTreePrintName::printName(const ExpressionNode& node) const {
    if (node.isOperator()) {
        return printName(static_cast<const OperatorNode&>(node));
    }
    if (node.isVariable()) {
        return printName(static_cast<const VariableOperandNode&>(node));
    }
    if (static_cast<const OperandNode&>(node).isCommand()) {
        return printName(static_cast<const CommandOperandNode&>(node));
    }
    return printName(static_cast<const ConstantOperandNode&>(node));
}

// One string grows from left to right: building each subtree's text apart would copy a deep
// chain's text once per level.
std::string ExpressionTreePrintName::printName(const OperatorNode& node) const {
    // walkInPrintOrder passes the operator's text pieces to the first callback and each operand to
    // the second, which prints the operand through the generic overload and so recurses into
    // subtrees.
    std::string name;
    walkInPrintOrder(
        node, [&name](const std::string& text) { name += text; },
        [&name, this](const ExpressionNode& operand) { name += printName(operand); });
    return name;
}

// Unqualified mode keeps only the second part of what unqualify returns.
std::string ExpressionTreePrintName::entityName(const std::string& fullName) const {
    return m_qualified ? fullName : VexoUtilities::unqualify(fullName).second;
}

std::string ExpressionTreePrintName::printName(const VariableOperandNode& node) const {
    return entityName(NameService::getInstance().getName(node.getVariable()));
}

std::string ExpressionTreePrintName::printName(const CommandOperandNode& node) const {
    return entityName(NameService::getInstance().getName(node.getCommand()));
}

std::string ExpressionTreePrintName::printName(const ConstantOperandNode& node) const {
    // A named constant prints as its source's name when the name service knows it, in full
    // whatever m_qualified says; a literal, or a source without a name, falls back to its value.
    if (node.getSource() != nullptr) {
        const std::string& name = NameService::getInstance().getName(*node.getSource());
        if (name != NameService::NOT_FOUND_STRING) {
            return name;
        }
    }
    return printName(*node.getValue());
}

// A value of any other type prints as an empty string.
std::string ExpressionTreePrintName::printName(const Value& value) const {
    switch (value.getType()) {
    case BOOLEAN:
        return printName(static_cast<const BooleanValue&>(value));
    case ENUMERATION:
        return printName(static_cast<const EnumerationValue&>(value));
    case REAL:
        return printName(static_cast<const RealValue&>(value));
    case INTERVAL:
        return printName(static_cast<const IntervalValue&>(value));
    }
    return "";
}

std::string ExpressionTreePrintName::printName(const BooleanValue& value) const {
    return VexoUtilities::bool3ToString(value.getBooleanValue(), false);
}

std::string ExpressionTreePrintName::printName(const EnumerationValue& value) const {
    // Only the first remaining element is printed, unqualified; an empty set prints as "".
    const EnumerationDomainElement* element = value.anElement();
    if (element == nullptr) {
        return "";
    }
    return VexoUtilities::unqualify(NameService::getInstance().getName(*element)).second;
}

std::string ExpressionTreePrintName::printName(const RealValue& value) const {
    return VexoUtilities::ftoa(value.getMagnitude());
}

std::string ExpressionTreePrintName::printName(const IntervalValue& value) const {
    const VexoUtilities::Interval& interval = value.getInterval();
    // The bounds are written with ftoa inside brackets, separated by a comma with no blank.
    return "[" + VexoUtilities::ftoa(interval.lower) + "," + VexoUtilities::ftoa(interval.upper) + "]";
}

} // namespace VexoExpressionTreeNodes_Impl

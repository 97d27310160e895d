/*
 * Builds an expression's text by walking it in print order: it appends the operator and
 * punctuation pieces as given and an operand text for each leaf. Variables, commands and named
 * constants are written with the print names of m_names. Constants that have no name registered in
 * the name service are written as literal numbers through decimalText, and intervals as
 * "[low,high]".
 */
#include "tools/vexo/ExactExpressionPrinter.h"

#include "model/NameService.h"
#include "tools/vexo/WriterText.h"
#include "values/ConstantOperandNode.h"
#include "values/IntervalValue.h"
#include "values/OperandNode.h"
#include "values/PrintOrder.h"
#include "values/RealValue.h"

namespace VexoWriters {

std::string ExactExpressionPrinter::text(const VexoExpressionTreeNodes::ExpressionNode& node) const {
    std::string result;
    VexoExpressionTreeNodes_Impl::walkInPrintOrder(
        node, [&result](const std::string& piece) { result += piece; },
        [&result, this](const VexoExpressionTreeNodes::ExpressionNode& leaf) { result += operand(leaf); });
    return result;
}

// Named constants keep their names; only literal values are written as numbers.
std::string ExactExpressionPrinter::operand(const VexoExpressionTreeNodes::ExpressionNode& node) const {
    // Precondition: every leaf that is not a variable is an OperandNode, and every such leaf that
    // is not a command is a ConstantOperandNode; the static_casts rely on this.
    if (node.isVariable() || static_cast<const VexoExpressionTreeNodes::OperandNode&>(node).isCommand()) {
        return m_names.printName(node);
    }
    const auto& constant = static_cast<const VexoExpressionTreeNodes::ConstantOperandNode&>(node);
    const auto& names = VexoSystemModel::NameService::getInstance();
    // A constant whose source the name service knows is written by name; one with no source, or an
    // unregistered one, falls through to its literal value.
    if (constant.getSource() != nullptr &&
        names.getName(*constant.getSource()) != VexoSystemModel::NameService::NOT_FOUND_STRING) {
        return m_names.printName(node);
    }
    return text(*constant.getValue());
}

std::string ExactExpressionPrinter::text(const VexoValue::Value& value) const {
    if (const auto* real = dynamic_cast<const VexoValue::RealValue*>(&value)) {
        return decimalText(real->getMagnitude());
    }
    if (const auto* interval = dynamic_cast<const VexoValue::IntervalValue*>(&value)) {
        // No blanks around the comma, so the result is one token.
        return "[" + decimalText(interval->getInterval().lower) + "," + decimalText(interval->getInterval().upper) +
               "]";
    }
    // Values that are neither real nor interval keep their print name.
    return m_names.printName(value);
}

} // namespace VexoWriters

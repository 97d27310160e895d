/*
 * Turns expression trees and values into their printed text, with one printName overload per node
 * kind and value kind. The overloads for ExpressionNode and Value dispatch to the specific ones,
 * and the operator overload calls back through them for its operands. m_qualified decides whether
 * variable and command names keep their qualifying prefix.
 */
#pragma once

#include <string>

namespace VexoValue {
class Value;
class BooleanValue;
class EnumerationValue;
class RealValue;
class IntervalValue;
} // namespace VexoValue

namespace VexoExpressionTreeNodes {
class ExpressionNode;
class OperatorNode;
class VariableOperandNode;
class CommandOperandNode;
class ConstantOperandNode;
} // namespace VexoExpressionTreeNodes

namespace VexoExpressionTreeNodes_Impl {

// The text of a tree as it appears in messages and in written models, e.g. "((x)+(1))>(y)".
class ExpressionTreePrintName {
public:
    // The mode is fixed for the life of the printer.
    explicit ExpressionTreePrintName(bool qualified) : m_qualified(qualified) {}

    // The entry point for any node; it picks the overload by the node's kind.
    std::string printName(const VexoExpressionTreeNodes::ExpressionNode& node) const;
    std::string printName(const VexoExpressionTreeNodes::OperatorNode& node) const;
    std::string printName(const VexoExpressionTreeNodes::VariableOperandNode& node) const;
    std::string printName(const VexoExpressionTreeNodes::CommandOperandNode& node) const;
    std::string printName(const VexoExpressionTreeNodes::ConstantOperandNode& node) const;
    // Dispatches on the value's type to one of the four value overloads.
    std::string printName(const VexoValue::Value& value) const;
    std::string printName(const VexoValue::BooleanValue& value) const;
    std::string printName(const VexoValue::EnumerationValue& value) const;
    std::string printName(const VexoValue::RealValue& value) const;
    std::string printName(const VexoValue::IntervalValue& value) const;

    bool invariant() const { return true; }

private:
    std::string entityName(const std::string& fullName) const;

    // The printer's only state, so one instance can print any number of trees.
    bool m_qualified;
};

} // namespace VexoExpressionTreeNodes_Impl

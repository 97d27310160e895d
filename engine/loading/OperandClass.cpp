#include "OperandClass.h"

#include "CommandOperandNode.h"
#include "ConstantOperandNode.h"
#include "EnumerationDomain.h"
#include "EnumerationValue.h"
#include "OperatorNode.h"
#include "SymbolTable.h"
#include "Value.h"
#include "VariableOperandNode.h"

namespace VexoLoaders_Impl {

using namespace VexoExpressionTreeNodes;
using VexoValue::DomainType;

namespace {

const OperatorNode* asOperator(const ExpressionNode& node)
{
    return node.isOperator() ? static_cast<const OperatorNode*>(&node) : nullptr;
}

const ConstantOperandNode* asConstant(const ExpressionNode& node)
{
    return dynamic_cast<const ConstantOperandNode*>(&node);
}

bool isCommand(const ExpressionNode& node)
{
    return node.isOperand() && static_cast<const OperandNode&>(node).isCommand();
}

}  // namespace

OperandClass::OperandClass(const ExpressionNode& node, const VexoLoaders::SymbolTable& table)
    : m_node(node), m_table(table)
{
}

// Operands only: the kind of a variable as entered in the table, of a constant its value's kind.
static int operandKind(const ExpressionNode& node, const VexoLoaders::SymbolTable& table)
{
    if (node.isVariable())
        return table.getDomainType(static_cast<const VariableOperandNode&>(node).getVariable());
    if (const ConstantOperandNode* constant = asConstant(node))
        return constant->getValue()->getType();
    return -1;
}

bool OperandClass::isLogical() const
{
    if (const OperatorNode* op = asOperator(m_node))
        return VexoExpressionTreeNodes_Impl::logical(op->getCode()) ||
               VexoExpressionTreeNodes_Impl::relational(op->getCode());
    return isCommand(m_node) || operandKind(m_node, m_table) == VexoValue::BOOLEAN;
}

bool OperandClass::isNumeric() const
{
    if (const OperatorNode* op = asOperator(m_node))
        return VexoExpressionTreeNodes_Impl::arithmetic(op->getCode());
    const int kind = operandKind(m_node, m_table);
    return kind == VexoValue::REAL || kind == VexoValue::INTERVAL;
}

bool OperandClass::isEnumeration() const
{
    if (const OperatorNode* op = asOperator(m_node)) {
        return op->getCode() == VexoExpressionTreeNodes_Impl::PLUS &&
               OperandClass(*op->getLeftChild(), m_table).isEnumeration() && op->getRightChild() != nullptr &&
               OperandClass(*op->getRightChild(), m_table).isEnumeration();
    }
    return operandKind(m_node, m_table) == VexoValue::ENUMERATION;
}

const VexoValue::Domain* OperandClass::domain() const
{
    if (const OperatorNode* op = asOperator(m_node))
        return OperandClass(*op->getLeftChild(), m_table).domain();
    if (m_node.isVariable())
        return m_table.getDomain(static_cast<const VariableOperandNode&>(m_node).getVariable());
    if (const ConstantOperandNode* constant = asConstant(m_node)) {
        const auto* value = dynamic_cast<const VexoValue::EnumerationValue*>(constant->getValue());
        return value != nullptr ? &value->getDomain() : constant->getDomain();
    }
    return nullptr;
}

static bool childrenComparable(const ExpressionNode& node, const VexoLoaders::SymbolTable& table)
{
    const OperatorNode* op = asOperator(node);
    if (op == nullptr)
        return true;
    if (op->getRightChild() == nullptr)
        return false;
    return OperandClass(*op->getLeftChild(), table).isComparableWith(OperandClass(*op->getRightChild(), table));
}

bool OperandClass::isComparableWith(const OperandClass& other) const
{
    if (isLogical() && other.isLogical())
        return true;
    if (isNumeric() && other.isNumeric())
        return true;
    if (!isEnumeration() || !other.isEnumeration())
        return false;
    return childrenComparable(m_node, m_table) && childrenComparable(other.m_node, m_table) &&
           domain() == other.domain();
}

}  // namespace VexoLoaders_Impl

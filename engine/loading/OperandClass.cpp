/*
 * Classifies expression-tree nodes as logical, numeric or enumeration operands. Variables are
 * judged by what the symbol table recorded, constants by their value. isComparableWith first tries
 * the cheap logical and numeric tests on the two roots. It then builds one SumClasses map over
 * both trees and walks pairs of subtrees with an explicit stack. Operators are classed by their
 * code alone, operands by their kind. An operand that is neither variable nor constant gets kind
 * -1 and is logical only if it is a command.
 */
#include "loading/OperandClass.h"

#include <unordered_map>
#include <utility>
#include <vector>

#include "loading/SymbolTable.h"
#include "values/CommandOperandNode.h"
#include "values/ConstExpressionNodeIterator.h"
#include "values/ConstantOperandNode.h"
#include "values/EnumerationDomain.h"
#include "values/EnumerationValue.h"
#include "values/OperatorNode.h"
#include "values/Value.h"
#include "values/VariableOperandNode.h"

namespace VexoLoaders_Impl {

using namespace VexoExpressionTreeNodes;
using VexoValue::DomainType;

namespace {

const OperatorNode* asOperator(const ExpressionNode& node) {
    return node.isOperator() ? static_cast<const OperatorNode*>(&node) : nullptr;
}

const ConstantOperandNode* asConstant(const ExpressionNode& node) {
    return dynamic_cast<const ConstantOperandNode*>(&node);
}

bool isCommand(const ExpressionNode& node) {
    return node.isOperand() && static_cast<const OperandNode&>(node).isCommand();
}

} // namespace

OperandClass::OperandClass(const ExpressionNode& node, const VexoLoaders::SymbolTable& table)
    : m_node(node), m_table(table) {}

// Operands only: the kind of a variable as entered in the table, of a constant its value's kind.
static int operandKind(const ExpressionNode& node, const VexoLoaders::SymbolTable& table) {
    if (node.isVariable()) {
        return table.getDomainType(static_cast<const VariableOperandNode&>(node).getVariable());
    }
    if (const ConstantOperandNode* constant = asConstant(node)) {
        return constant->getValue()->getType();
    }
    return -1;
}

bool OperandClass::isLogical() const {
    if (const OperatorNode* op = asOperator(m_node)) {
        return VexoExpressionTreeNodes_Impl::logical(op->getCode()) ||
               VexoExpressionTreeNodes_Impl::relational(op->getCode());
    }
    // A command operand counts as logical, as a boolean variable or constant does.
    return isCommand(m_node) || operandKind(m_node, m_table) == VexoValue::BOOLEAN;
}

bool OperandClass::isNumeric() const {
    if (const OperatorNode* op = asOperator(m_node)) {
        // An arithmetic operator is numeric whatever its operands are; they are not inspected.
        return VexoExpressionTreeNodes_Impl::arithmetic(op->getCode());
    }
    const int kind = operandKind(m_node, m_table);
    return kind == VexoValue::REAL || kind == VexoValue::INTERVAL;
}

// Every node of a "+" tree is checked once, with an explicit stack: sums of any length classify.
bool OperandClass::isEnumeration() const {
    // For (a+b)+c the right child is pushed before the left, so a, b and c are each popped and
    // checked. A unary plus (no right child) or any other operator fails at once.
    std::vector<const ExpressionNode*> pending{&m_node};
    while (!pending.empty()) {
        const ExpressionNode& node = *pending.back();
        pending.pop_back();
        const OperatorNode* op = asOperator(node);
        if (op == nullptr) {
            if (operandKind(node, m_table) != VexoValue::ENUMERATION) {
                return false;
            }
            continue;
        }
        if (op->getCode() != VexoExpressionTreeNodes_Impl::PLUS || op->getRightChild() == nullptr) {
            return false;
        }
        pending.push_back(op->getRightChild());
        pending.push_back(op->getLeftChild());
    }
    return true;
}

// An operator's domain is its leftmost operand's.
const VexoValue::Domain* OperandClass::domain() const {
    const ExpressionNode* node = &m_node;
    while (const OperatorNode* op = asOperator(*node)) {
        node = op->getLeftChild();
    }
    if (node->isVariable()) {
        return m_table.getDomain(static_cast<const VariableOperandNode&>(*node).getVariable());
    }
    if (const ConstantOperandNode* constant = asConstant(*node)) {
        const auto* value = dynamic_cast<const VexoValue::EnumerationValue*>(constant->getValue());
        // An enumeration value carries its own domain, which is preferred to the one recorded on
        // the constant node.
        return value != nullptr ? &value->getDomain() : constant->getDomain();
    }
    return nullptr;
}

namespace {

// Enumeration class and domain of every node of some trees, each found once from the node's
// children, so comparing two long sums takes linear time.
class SumClasses {
public:
    // Both trees feed one map keyed by node address. Looking up a node outside them gives {false,
    // nullptr}.
    SumClasses(const ExpressionNode& a, const ExpressionNode& b, const VexoLoaders::SymbolTable& table) {
        add(a, table);
        add(b, table);
    }
    bool isEnumeration(const ExpressionNode& node) const { return entry(&node).first; }
    const VexoValue::Domain* domain(const ExpressionNode& node) const { return entry(&node).second; }

private:
    using Entry = std::pair<bool, const VexoValue::Domain*>;

    Entry entry(const ExpressionNode* node) const {
        auto found = m_entries.find(node);
        return found == m_entries.end() ? Entry{false, nullptr} : found->second;
    }

    void add(const ExpressionNode& root, const VexoLoaders::SymbolTable& table) {
        using VexoExpressionTreeNodes_Impl::ConstExpressionNodeIterator;
        // Children must be reached before their parent, because each operator reads its children's
        // entries. An unseen child would read as {false, nullptr} and make its sum fail.
        for (ConstExpressionNodeIterator it(&root), end; it != end; ++it) {
            const OperatorNode* op = asOperator(*it);
            if (op == nullptr) {
                const OperandClass operand(*it, table);
                m_entries[&*it] = {operand.isEnumeration(), operand.domain()};
                continue;
            }
            // An operator takes its left child's domain, as OperandClass::domain does. It is an
            // enumeration only when it is a binary plus whose children both are. For e1+e2 with e2
            // not an enumeration, the entry is false but keeps e1's domain.
            const Entry left = entry(op->getLeftChild());
            const bool sum = op->getCode() == VexoExpressionTreeNodes_Impl::PLUS && op->getRightChild() != nullptr;
            m_entries[op] = {sum && left.first && entry(op->getRightChild()).first, left.second};
        }
    }

    std::unordered_map<const ExpressionNode*, Entry> m_entries;
};

} // namespace

// Two enumerations compare when their domains agree and, for every "+" among them, its two
// operands compare as well; the pairs still to check wait on a stack.
bool OperandClass::isComparableWith(const OperandClass& other) const {
    // Logical and numeric pairs are accepted from the roots alone, without building the map.
    if (isLogical() && other.isLogical()) {
        return true;
    }
    if (isNumeric() && other.isNumeric()) {
        return true;
    }
    const SumClasses classes(m_node, other.m_node, m_table);
    std::vector<std::pair<const ExpressionNode*, const ExpressionNode*>> pending{{&m_node, &other.m_node}};
    while (!pending.empty()) {
        const auto pair = pending.back();
        pending.pop_back();
        const OperandClass a(*pair.first, m_table);
        const OperandClass b(*pair.second, m_table);
        // A pair met deeper in the walk may itself be logical or numeric, which needs no further
        // check.
        if ((a.isLogical() && b.isLogical()) || (a.isNumeric() && b.isNumeric())) {
            continue;
        }
        // Domains are compared by address, so two distinct Domain objects never match.
        if (!classes.isEnumeration(*pair.first) || !classes.isEnumeration(*pair.second) ||
            classes.domain(*pair.first) != classes.domain(*pair.second)) {
            return false;
        }
        // A sum's own two operands are paired with each other, not with the other side. For (a+b)
        // = c, the only pair pushed next is (a, b).
        for (const ExpressionNode* side : {pair.first, pair.second}) {
            const OperatorNode* op = asOperator(*side);
            if (op == nullptr) {
                continue;
            }
            // A one-child operator ends the walk with false before a null node could be pushed.
            if (op->getRightChild() == nullptr) {
                return false;
            }
            pending.emplace_back(op->getLeftChild(), op->getRightChild());
        }
    }
    return true;
}

} // namespace VexoLoaders_Impl

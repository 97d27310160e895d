#pragma once

#include <string>
#include <utility>
#include <vector>

#include "values/OperatorNode.h"

namespace VexoExpressionTreeNodes_Impl {

// Walks a tree in print order with an explicit stack, so chains of any depth print: `text` gets the
// operator names and parentheses, `operand` every operand node. Unary: name(operand); binary:
// (left)name(right).
template <class Text, class Operand>
void walkInPrintOrder(const VexoExpressionTreeNodes::ExpressionNode& root, Text text, Operand operand) {
    using VexoExpressionTreeNodes::ExpressionNode;
    using VexoExpressionTreeNodes::OperatorNode;
    // A node still to print, or (node null) a piece of text.
    std::vector<std::pair<const ExpressionNode*, std::string>> pending{{&root, ""}};
    while (!pending.empty()) {
        std::pair<const ExpressionNode*, std::string> item = std::move(pending.back());
        pending.pop_back();
        if (item.first == nullptr) {
            text(item.second);
            continue;
        }
        if (!item.first->isOperator()) {
            operand(*item.first);
            continue;
        }
        const auto& node = static_cast<const OperatorNode&>(*item.first);
        const std::string name = opcodeToString(node.getCode());
        const bool unary = arity(node.getCode()) == 1;
        pending.emplace_back(nullptr, ")");
        if (!unary) {
            if (node.getRightChild() != nullptr) {
                pending.emplace_back(node.getRightChild(), "");
            }
            pending.emplace_back(nullptr, ")" + name + "(");
        }
        if (node.getLeftChild() != nullptr) {
            pending.emplace_back(node.getLeftChild(), "");
        }
        pending.emplace_back(nullptr, unary ? name + "(" : "(");
    }
}

} // namespace VexoExpressionTreeNodes_Impl

/*
 * Steps through a tree in post-order using parent links instead of a stack; OperatorNode::evaluate
 * relies on it.
 */
#include "values/PostOrder.h"

#include "values/OperatorNode.h"

namespace VexoExpressionTreeNodes_Impl {

using VexoExpressionTreeNodes::ExpressionNode;
using VexoExpressionTreeNodes::OperatorNode;

const ExpressionNode* leftmostOperand(const ExpressionNode* node) {
    // An operator missing its left child is returned itself.
    while (node->isOperator()) {
        const ExpressionNode* left = static_cast<const OperatorNode*>(node)->getLeftChild();
        if (left == nullptr) {
            break;
        }
        node = left;
    }
    return node;
}

const ExpressionNode* nextInPostOrder(const ExpressionNode* node, const ExpressionNode* root) {
    const OperatorNode* parent = node->getParent();
    if (node == root || parent == nullptr) {
        return nullptr;
    }
    const ExpressionNode* right = parent->getRightChild();
    // After a left child comes the leftmost leaf of its right sibling, and after a right or only
    // child comes the parent: for a + b the order is a, b, +, then null.
    if (right == nullptr || right == node) {
        return parent;
    }
    return leftmostOperand(right);
}

} // namespace VexoExpressionTreeNodes_Impl

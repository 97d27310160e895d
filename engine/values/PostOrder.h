#pragma once

#include "values/ExpressionNode.h"

namespace VexoExpressionTreeNodes_Impl {

// The first node of a post-order walk under a node: its leftmost operand.
const VexoExpressionTreeNodes::ExpressionNode* leftmostOperand(const VexoExpressionTreeNodes::ExpressionNode* node);
// The node after `node` in a post-order walk of `root`, or null after the root.
const VexoExpressionTreeNodes::ExpressionNode* nextInPostOrder(const VexoExpressionTreeNodes::ExpressionNode* node,
                                                               const VexoExpressionTreeNodes::ExpressionNode* root);

} // namespace VexoExpressionTreeNodes_Impl

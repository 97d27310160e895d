#pragma once

#include <set>

namespace VexoSystemModel {
class Variable;
} // namespace VexoSystemModel

namespace VexoExpressionTreeNodes {

class ExpressionNode;
class VariableOperandNode;

using VariableSet = std::set<const VexoSystemModel::Variable*>;

// The first operand of that variable in iteration order, or null.
const VariableOperandNode* findVariableNode(const ExpressionNode& tree, const VexoSystemModel::Variable& variable);
// The variables of the tree that are not in `known`.
VariableSet findRemainingVariables(const ExpressionNode& tree, const VariableSet& known);

} // namespace VexoExpressionTreeNodes

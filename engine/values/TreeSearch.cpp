/*
 * Walks every node of an expression tree with ConstExpressionNodeIterator and picks out variable
 * operands, matching variables by address rather than by name.
 */
#include "values/TreeSearch.h"

#include "values/ConstExpressionNodeIterator.h"
#include "values/VariableOperandNode.h"

namespace VexoExpressionTreeNodes {

using VexoExpressionTreeNodes_Impl::ConstExpressionNodeIterator;

const VariableOperandNode* findVariableNode(const ExpressionNode& tree, const VexoSystemModel::Variable& variable) {
    for (ConstExpressionNodeIterator it(&tree), end; it != end; ++it) {
        // The first match in iteration order ends the walk.
        if (it->isVariable() && &static_cast<const VariableOperandNode&>(*it).getVariable() == &variable) {
            return &static_cast<const VariableOperandNode&>(*it);
        }
    }
    return nullptr;
}

VariableSet findRemainingVariables(const ExpressionNode& tree, const VariableSet& known) {
    VariableSet remaining;
    for (ConstExpressionNodeIterator it(&tree), end; it != end; ++it) {
        if (!it->isVariable()) {
            continue;
        }
        const VexoSystemModel::Variable* variable = &static_cast<const VariableOperandNode&>(*it).getVariable();
        // The set keeps each variable once, however often it appears, ordered by pointer value.
        if (known.count(variable) == 0) {
            remaining.insert(variable);
        }
    }
    return remaining;
}

} // namespace VexoExpressionTreeNodes

#pragma once

#include "values/ExpressionNode.h"

namespace VexoExpressionTreeNodes {

// A leaf: a variable, a constant or a command.
class OperandNode : public ExpressionNode {
public:
    bool isOperator() const override { return false; }
    bool isOperand() const override { return true; }
    // Leaves have nothing to narrow.
    PropagationResult propagate(const VexoSystemModel::Bindings&) const override { return {true, false}; }

    virtual bool isCommand() const { return false; }
};

} // namespace VexoExpressionTreeNodes

/*
 * An operand node that refers to a Command it does not own. clone copies the pointer, so every
 * copy shares the same command.
 */
#pragma once

#include "values/OperandNode.h"

namespace VexoSystemModel {
class Command;
} // namespace VexoSystemModel

namespace VexoExpressionTreeNodes {

class CommandOperandNode : public OperandNode {
public:
    explicit CommandOperandNode(const VexoSystemModel::Command& command) : m_command(&command) {}

    int getType() const override;
    void print(std::ostream& out) const override;
    const VexoValue::Value* evaluate(const VexoSystemModel::Bindings& bindings) const override;
    ExpressionNode* clone() const override { return new CommandOperandNode(*this); }
    // A command operand has no domain.
    const VexoValue::Domain* getDomain() const override { return nullptr; }
    bool isCommand() const override { return true; }
    bool invariant() const override { return m_command != nullptr; }

    const VexoSystemModel::Command& getCommand() const { return *m_command; }

private:
    // Set from a reference in the constructor. The command must outlive this node and all its
    // clones.
    const VexoSystemModel::Command* m_command;
};

} // namespace VexoExpressionTreeNodes

/*
 * Declares the tree leaf that refers to a model variable through a pointer it does not own, so the
 * variable must outlive the node and every clone of it.
 */
#pragma once

#include "values/OperandNode.h"

namespace VexoSystemModel {
class Variable;
} // namespace VexoSystemModel

namespace VexoExpressionTreeNodes {

class VariableOperandNode : public OperandNode {
public:
    explicit VariableOperandNode(const VexoSystemModel::Variable& variable) : m_variable(&variable) {}

    int getType() const override;
    void print(std::ostream& out) const override;
    const VexoValue::Value* evaluate(const VexoSystemModel::Bindings& bindings) const override;
    bool isVariable() const override { return true; }
    // The copy refers to the same variable.
    ExpressionNode* clone() const override { return new VariableOperandNode(*this); }
    const VexoValue::Domain* getDomain() const override;
    bool invariant() const override { return m_variable != nullptr; }

    const VexoSystemModel::Variable& getVariable() const { return *m_variable; }

private:
    // Not owned; it is never null when set through the constructor, which takes a reference.
    const VexoSystemModel::Variable* m_variable;
};

} // namespace VexoExpressionTreeNodes

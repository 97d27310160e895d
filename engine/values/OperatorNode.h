/*
 * Declares the operator node of an expression tree: a code plus left and right subtrees owned
 * through unique_ptr, with a parent link set on every child it takes. Public queries expose the
 * code, the children and the assignment flag. The private Step type and the stage helpers let
 * propagate drive every node from one explicit stack, and copyChild lets copying proceed without
 * recursion. One SystemModel pointer is shared by all operator nodes.
 */
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "values/ExpressionNode.h"
#include "values/OperatorCode.h"

namespace VexoSystemModel {
class SystemModel;
} // namespace VexoSystemModel

namespace VexoExpressionTreeNodes {

// An operator over one or two subtrees, which it owns.
class OperatorNode : public ExpressionNode {
public:
    using OperatorCode = VexoExpressionTreeNodes_Impl::OperatorCode;

    // Takes ownership of both children; the right child is null for unary codes.
    OperatorNode(OperatorCode code, ExpressionNode* left, ExpressionNode* right, bool assignmentOnly);
    // Deep copy of the whole subtree, built without recursion.
    OperatorNode(const OperatorNode& other);
    // Frees the whole subtree without recursion.
    ~OperatorNode() override;

    bool isOperator() const override { return true; }
    bool isOperand() const override { return false; }
    int getType() const override { return OPERATOR_TYPE; }
    void print(std::ostream& out) const override;
    // Null when any operator in the tree fails to evaluate or lacks a value in the bindings.
    const VexoValue::Value* evaluate(const VexoSystemModel::Bindings& bindings) const override;
    PropagationResult propagate(const VexoSystemModel::Bindings& bindings) const override;
    ExpressionNode* clone() const override;
    const VexoValue::Domain* getDomain() const override;
    // Throws std::invalid_argument unless the code is EQUAL.
    void setAssignmentOperator(bool assignmentOnly) const override;
    bool invariant() const override;

    OperatorCode getCode() const { return m_code; }
    bool isAssignmentOnly() const { return m_assignmentOnly; }
    const ExpressionNode* getLeftChild() const { return m_left.get(); }
    const ExpressionNode* getRightChild() const { return m_right.get(); }
    ExpressionNode* getLeftChild() { return m_left.get(); }
    ExpressionNode* getRightChild() { return m_right.get(); }
    // The old child is handed back to the caller, not freed: rearranging a tree moves subtrees.
    void setLeftChild(ExpressionNode* child);
    void setRightChild(ExpressionNode* child);
    // Counts the children present, from 0 to 2.
    unsigned argumentCount() const;
    // invariant requires the one of these two checks that matches the arity.
    bool unaryPrecondition() const { return m_left && !m_right; }
    bool binaryPrecondition() const { return m_left && m_right; }

    static void setSystemModel(const VexoSystemModel::SystemModel* model) { m_pSystemModel = model; }
    static const VexoSystemModel::SystemModel* getSystemModel() { return m_pSystemModel; }

private:
    // What one propagation stage of a node asks for: a child to propagate next, or (child null) the
    // node's result.
    struct Step {
        const ExpressionNode* child;
        // Success and changed flags, read only when child is null.
        PropagationResult result;
    };
    // The result in a descend step is never read; only the child matters.
    static Step descend(const ExpressionNode& child) { return {&child, {true, false}}; }
    static Step done(PropagationResult result) { return {nullptr, result}; }

    static ExpressionNode* copyChild(const ExpressionNode* child,
                                     std::vector<std::pair<const OperatorNode*, OperatorNode*>>& pending);
    const VexoValue::Value* childValue(const ExpressionNode& child, const VexoSystemModel::Bindings& bindings) const;
    const VexoValue::Value* evaluateFrom(const VexoValue::Value* a, const VexoValue::Value* b,
                                         const VexoSystemModel::Bindings& bindings) const;
    bool applyEvaluator(const VexoValue::Value& r, const VexoValue::Value& a, const VexoValue::Value* b) const;
    bool applyPropagator(const VexoValue::Value& r, const VexoValue::Value& a, const VexoValue::Value* b) const;
    // stage counts from 0; first is the frame's slot for a saved child result.
    Step propagationStep(int stage, PropagationResult child, PropagationResult& first,
                         const VexoSystemModel::Bindings& bindings) const;
    Step finishUnary(PropagationResult child, const VexoSystemModel::Bindings& bindings,
                     const VexoValue::Value& r) const;
    Step propagateImplication(int stage, PropagationResult child, const VexoSystemModel::Bindings& bindings,
                              const VexoValue::Value& r) const;
    Step propagateAssignment(int stage, PropagationResult child, PropagationResult& right,
                             const VexoSystemModel::Bindings& bindings, const VexoValue::Value& r) const;
    Step propagateBinary(int stage, PropagationResult child, PropagationResult& left,
                         const VexoSystemModel::Bindings& bindings, const VexoValue::Value& r) const;
    bool typeRulesHold() const;

    OperatorCode m_code;
    std::unique_ptr<ExpressionNode> m_left;
    std::unique_ptr<ExpressionNode> m_right;
    // Mutable so that the const setAssignmentOperator can change it.
    mutable bool m_assignmentOnly;
    // One pointer for all operator nodes, set and read through the static accessors.
    static const VexoSystemModel::SystemModel* m_pSystemModel;
};

} // namespace VexoExpressionTreeNodes

#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <utility>

namespace VexoValue {
class Value;
class Domain;
} // namespace VexoValue

namespace VexoSystemModel {
class Bindings;
} // namespace VexoSystemModel

namespace VexoExpressionTreeNodes {

class OperatorNode;

// (success, changed) of one propagation pass over a tree.
using PropagationResult = std::pair<bool, bool>;

// A node of a constraint, guard or reset tree. Trees hold no values: every value a node has
// lives in the bindings the tree is evaluated in.
class ExpressionNode {
public:
    // Kinds beyond the four value kinds, as reported by getType.
    static constexpr int OPERATOR_TYPE = 4;
    static constexpr int UNKNOWN_TYPE = 6;

    ExpressionNode() = default;
    // A copy starts without a parent.
    ExpressionNode(const ExpressionNode&) : m_parent(nullptr) {}
    ExpressionNode& operator=(const ExpressionNode&) = delete;
    virtual ~ExpressionNode() = default;

    virtual bool isOperator() const = 0;
    virtual bool isOperand() const = 0;
    virtual int getType() const = 0;
    virtual bool entailed(const VexoSystemModel::Bindings& bindings) const;
    virtual bool violated(const VexoSystemModel::Bindings& bindings) const;
    virtual void print(std::ostream& out) const = 0;
    // Null when the tree cannot be evaluated or is contradictory.
    virtual const VexoValue::Value* evaluate(const VexoSystemModel::Bindings& bindings) const = 0;
    virtual PropagationResult propagate(const VexoSystemModel::Bindings& bindings) const = 0;
    virtual bool isVariable() const { return false; }
    virtual ExpressionNode* clone() const = 0;
    virtual const VexoValue::Domain* getDomain() const = 0;
    virtual void setAssignmentOperator(bool assignmentOnly) const;
    virtual bool invariant() const = 0;

    OperatorNode* getParent() const { return m_parent; }
    void setParent(OperatorNode* parent) { m_parent = parent; }
    std::string toString(bool qualified) const;
    std::size_t size() const;

private:
    OperatorNode* m_parent = nullptr;
};

std::ostream& operator<<(std::ostream& out, const ExpressionNode& node);

} // namespace VexoExpressionTreeNodes

#pragma once

#include <memory>
#include <unordered_map>

#include "model/ConstraintData.h"
#include "reasoning/LocationJustification.h"
#include "reasoning/ValueJustification.h"

namespace VexoValue {
class BooleanValue;
class Value;
} // namespace VexoValue

namespace VexoExpressionTreeNodes {
class ExpressionNode;
class OperandNode;
class OperatorNode;
} // namespace VexoExpressionTreeNodes

namespace VexoSystemModel {

class Command;
class Constraint;
class Variable;

// Working memory of the loaded model: one value per variable, command and operator node of every
// registered constraint, plus each constraint's bookkeeping. The maps are fixed once the model is
// loaded; reasoning only changes the values, hence the const updates.
class Bindings {
public:
    using ExpressionNode = VexoExpressionTreeNodes::ExpressionNode;
    using OperandNode = VexoExpressionTreeNodes::OperandNode;
    using OperatorNode = VexoExpressionTreeNodes::OperatorNode;

    Bindings();
    ~Bindings();
    Bindings(const Bindings&) = delete;
    Bindings& operator=(const Bindings&) = delete;

    void add(const Variable& variable);
    void add(const Command& command);
    void add(const Constraint& constraint);
    void add(const OperatorNode& node);
    void mapExpressionNodes(const ExpressionNode& tree);
    void unmapExpressionNodes(const ExpressionNode& tree);
    void remove(const OperatorNode& node);
    void remove(const Constraint& constraint);

    const VexoValue::Value* get(const Variable& variable) const;
    const VexoValue::BooleanValue* get(const Command& command) const;
    const VexoValue::Value* get(const OperatorNode& node) const;
    const VexoValue::Value* get(const OperandNode& node) const;
    const VexoValue::Value* get(const ExpressionNode& node) const;

    void set(const Variable& variable, const VexoValue::Value& value) const;
    void set(const Command& command, bool value) const;
    void initialize(const Variable& variable) const;
    void initialize(const Constraint& constraint) const;

    void setEntailed(const Constraint& constraint, bool entailed) const;
    bool isEntailed(const Constraint& constraint) const;
    void setInPropagationQueue(const Constraint& constraint, bool queued) const;
    bool isInPropagationQueue(const Constraint& constraint) const;
    const VexoJustification::ConstraintJustification& getJustification(const Constraint& constraint) const;
    void appendJustification(const Constraint& constraint,
                             const VexoJustification::ValueJustification& justification) const;
    void setJustification(const Constraint& constraint,
                          const VexoJustification::LocationJustification& justification) const;

    void clear();
    bool empty() const;
    bool invariant() const;

private:
    ConstraintData& data(const Constraint& constraint) const;

    // Hashed: propagation looks a value up for every node it visits, and nothing walks these in order.
    std::unordered_map<const Command*, std::unique_ptr<const VexoValue::BooleanValue>> m_commandValues;
    std::unordered_map<const Constraint*, std::unique_ptr<ConstraintData>> m_constraintData;
    std::unordered_map<const OperatorNode*, std::unique_ptr<const VexoValue::Value>> m_nodeValues;
    std::unordered_map<const Variable*, std::unique_ptr<const VexoValue::Value>> m_variableValues;
};

} // namespace VexoSystemModel

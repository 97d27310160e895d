#pragma once

#include <memory>

#include "values/EnumerationDomainElement.h"
#include "values/OperandNode.h"

namespace VexoUtilities {
class Interval;
} // namespace VexoUtilities

namespace VexoValue {
class EnumerationDomain;
} // namespace VexoValue

namespace VexoExpressionTreeNodes {

// A literal or a named model constant; owns a value that is never settable.
class ConstantOperandNode : public OperandNode {
public:
    explicit ConstantOperandNode(double magnitude);
    explicit ConstantOperandNode(const VexoUtilities::Interval& interval);
    explicit ConstantOperandNode(bool value);
    ConstantOperandNode(const VexoValue::EnumerationDomain& domain, const VexoValue::ElementSet& elements);
    // A named model constant: the node keeps its own copy and remembers the constant it came from.
    explicit ConstantOperandNode(const VexoValue::Value& constant);
    ConstantOperandNode(const ConstantOperandNode& other);
    ~ConstantOperandNode() override;

    int getType() const override;
    void print(std::ostream& out) const override;
    const VexoValue::Value* evaluate(const VexoSystemModel::Bindings& bindings) const override;
    ExpressionNode* clone() const override { return new ConstantOperandNode(*this); }
    const VexoValue::Domain* getDomain() const override;
    bool invariant() const override;

    virtual const VexoValue::Value* getValue() const { return m_value.get(); }
    // The model constant this node was made from, or null for a literal.
    const VexoValue::Value* getSource() const { return m_source; }

private:
    std::unique_ptr<const VexoValue::Value> m_value;
    const VexoValue::Value* m_source;
};

} // namespace VexoExpressionTreeNodes

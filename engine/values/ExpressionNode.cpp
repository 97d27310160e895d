/*
 * Gives every expression node shared behaviour built on its evaluate and print methods: truth
 * tests of a Boolean result, text output and node counting. entailed and violated both read the
 * Bool3 of a Boolean result, so an unknown result makes both false. A failed evaluation counts as
 * violated and never as entailed.
 */
#include "values/ExpressionNode.h"

#include <stdexcept>

#include "values/BooleanValue.h"
#include "values/ConstExpressionNodeIterator.h"
#include "values/ExpressionTreePrintName.h"

namespace VexoExpressionTreeNodes {

namespace {
// Gives null for a missing or non-Boolean value, so callers need only one check.
const VexoValue::BooleanValue* asBoolean(const VexoValue::Value* value) {
    if (value == nullptr || value->getType() != VexoValue::BOOLEAN) {
        return nullptr;
    }
    return static_cast<const VexoValue::BooleanValue*>(value);
}
} // namespace

bool ExpressionNode::entailed(const VexoSystemModel::Bindings& bindings) const {
    const VexoValue::BooleanValue* result = asBoolean(evaluate(bindings));
    return result != nullptr && result->getBooleanValue().isTrue();
}

bool ExpressionNode::violated(const VexoSystemModel::Bindings& bindings) const {
    const VexoValue::Value* value = evaluate(bindings);
    // A null result counts as violated here, while entailed treats the same result as not
    // entailed.
    if (value == nullptr) {
        return true;
    }
    const VexoValue::BooleanValue* result = asBoolean(value);
    // A value that is not Boolean is neither entailed nor violated.
    return result != nullptr && result->getBooleanValue().isFalse();
}

// The base class refuses the call by throwing.
void ExpressionNode::setAssignmentOperator(bool) const {
    throw std::invalid_argument("Only Operator Nodes can be made assignment only.");
}

std::string ExpressionNode::toString(bool qualified) const {
    return VexoExpressionTreeNodes_Impl::ExpressionTreePrintName(qualified).printName(*this);
}

// Counts every node of the subtree, this one included, in one post-order walk.
std::size_t ExpressionNode::size() const {
    std::size_t count = 0;
    for (VexoExpressionTreeNodes_Impl::ConstExpressionNodeIterator it(this), end; it != end; ++it) {
        ++count;
    }
    return count;
}

std::ostream& operator<<(std::ostream& out, const ExpressionNode& node) {
    node.print(out);
    return out;
}

} // namespace VexoExpressionTreeNodes

/*
 * Builds constant expression nodes, each owning one non-settable value that evaluate returns
 * whatever the bindings. Literal constructors make the value directly with no domain. A named
 * model constant, and any copy of a node, go through constantCopy instead, which rebuilds known
 * values as non-settable and clones the rest. The source pointer is kept only so the constant can
 * print by its name, and it is not owned, so the constant it points to must outlive the node.
 */
#include "values/ConstantOperandNode.h"

#include "values/BooleanValue.h"
#include "values/EnumerationValue.h"
#include "values/IntervalValue.h"
#include "values/RealValue.h"

namespace VexoExpressionTreeNodes {

using namespace VexoValue;

namespace {

// A constant's value must never be narrowed, so the copy is built not settable.
const Value* constantCopy(const Value& value) {
    // A Boolean or real value is rebuilt only when it is known; unknown ones break out of the
    // switch and fall through to clone.
    switch (value.getType()) {
    case BOOLEAN: {
        const VexoUtilities::Bool3& known = static_cast<const BooleanValue&>(value).getBooleanValue();
        if (!known.isUnknown()) {
            return new BooleanValue(known.isTrue(), false);
        }
        break;
    }
    case ENUMERATION: {
        const EnumerationValue& enumeration = static_cast<const EnumerationValue&>(value);
        // An enumeration copy is rebuilt from the element set on the same domain, so it takes its
        // own pool array rather than sharing the original's.
        return new EnumerationValue(enumeration.getDomain(), enumeration.getElementSet(), false);
    }
    case REAL: {
        const RealValue& real = static_cast<const RealValue&>(value);
        if (real.isKnown()) {
            return new RealValue(real.getMagnitude(), real.getDomain(), false);
        }
        break;
    }
    case INTERVAL: {
        const IntervalValue& interval = static_cast<const IntervalValue&>(value);
        return new IntervalValue(interval.getInterval(), interval.getDomain(), false);
    }
    }
    // Any other type, and unknown Boolean and real values, are copied with the value's own clone.
    return value.clone();
}

} // namespace

// A literal real has no domain.
ConstantOperandNode::ConstantOperandNode(double magnitude)
    : m_value(new RealValue(magnitude, nullptr, false)), m_source(nullptr) {}

ConstantOperandNode::ConstantOperandNode(const VexoUtilities::Interval& interval)
    : m_value(new IntervalValue(interval, nullptr, false)), m_source(nullptr) {}

ConstantOperandNode::ConstantOperandNode(bool value) : m_value(new BooleanValue(value, false)), m_source(nullptr) {}

ConstantOperandNode::ConstantOperandNode(const EnumerationDomain& domain, const ElementSet& elements)
    : m_value(new EnumerationValue(domain, elements, false)), m_source(nullptr) {}

// Keeps the constant's address as the source; the node does not own it.
ConstantOperandNode::ConstantOperandNode(const Value& constant)
    : m_value(constantCopy(constant)), m_source(&constant) {}

// The copy gets a value of its own but keeps the same source, so it prints by the same name.
ConstantOperandNode::ConstantOperandNode(const ConstantOperandNode& other)
    : OperandNode(other), m_value(constantCopy(*other.m_value)), m_source(other.m_source) {}

ConstantOperandNode::~ConstantOperandNode() = default;

int ConstantOperandNode::getType() const {
    const int type = m_value->getType();
    // Types outside the four value kinds are reported as UNKNOWN_TYPE.
    return type >= BOOLEAN && type <= INTERVAL ? type : UNKNOWN_TYPE;
}

void ConstantOperandNode::print(std::ostream& out) const { m_value->print(out); }

// Bindings are ignored; the returned pointer stays valid as long as the node does.
const Value* ConstantOperandNode::evaluate(const VexoSystemModel::Bindings&) const { return m_value.get(); }

// Only an enumeration constant has a domain to report; every other constant gives null.
const Domain* ConstantOperandNode::getDomain() const {
    if (m_value->getType() != ENUMERATION) {
        return nullptr;
    }
    return &static_cast<const EnumerationValue&>(*m_value).getDomain();
}

bool ConstantOperandNode::invariant() const { return m_value != nullptr && !m_value->isSettable(); }

} // namespace VexoExpressionTreeNodes

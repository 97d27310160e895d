#include "OperatorNode.h"

#include <stdexcept>

#include "Bindings.h"
#include "ExpressionTreePrintName.h"
#include "Narrowing.h"
#include "Value.h"
#include "ValueEvaluator.h"
#include "ValuePropagator.h"

namespace VexoExpressionTreeNodes {

using namespace VexoExpressionTreeNodes_Impl;
using VexoSystemModel::Bindings;
using VexoValue::Value;

const VexoSystemModel::SystemModel* OperatorNode::m_pSystemModel = nullptr;

OperatorNode::OperatorNode(OperatorCode code, ExpressionNode* left, ExpressionNode* right, bool assignmentOnly)
    : m_code(code), m_left(left), m_right(right), m_assignmentOnly(assignmentOnly) {
    if (m_left) {
        m_left->setParent(this);
    }
    if (m_right) {
        m_right->setParent(this);
    }
}

OperatorNode::OperatorNode(const OperatorNode& other)
    : ExpressionNode(other), m_code(other.m_code), m_left(other.m_left ? other.m_left->clone() : nullptr),
      m_right(other.m_right ? other.m_right->clone() : nullptr), m_assignmentOnly(other.m_assignmentOnly) {
    if (m_left) {
        m_left->setParent(this);
    }
    if (m_right) {
        m_right->setParent(this);
    }
}

OperatorNode::~OperatorNode() = default;

ExpressionNode* OperatorNode::clone() const { return new OperatorNode(*this); }

void OperatorNode::setLeftChild(ExpressionNode* child) {
    m_left.release();
    m_left.reset(child);
    if (child) {
        child->setParent(this);
    }
}

void OperatorNode::setRightChild(ExpressionNode* child) {
    m_right.release();
    m_right.reset(child);
    if (child) {
        child->setParent(this);
    }
}

unsigned OperatorNode::argumentCount() const { return (m_left ? 1u : 0u) + (m_right ? 1u : 0u); }

void OperatorNode::setAssignmentOperator(bool assignmentOnly) const {
    if (m_code != EQUAL) {
        throw std::invalid_argument("Only Equal Operator Node can be made assignment only.");
    }
    m_assignmentOnly = assignmentOnly;
}

const VexoValue::Domain* OperatorNode::getDomain() const { return m_left ? m_left->getDomain() : nullptr; }

void OperatorNode::print(std::ostream& out) const {
    if (arity(m_code) == 1) {
        out << opcodeToString(m_code) << "(";
        if (m_left) {
            m_left->print(out);
        }
        out << ")";
        return;
    }
    out << "(";
    if (m_left) {
        m_left->print(out);
    }
    out << ")" << opcodeToString(m_code) << "(";
    if (m_right) {
        m_right->print(out);
    }
    out << ")";
}

// Operand children are looked up; operator children hand over their working value.
const Value* OperatorNode::childValue(const ExpressionNode& child, const Bindings& bindings) const {
    if (child.isOperator()) {
        return bindings.get(static_cast<const OperatorNode&>(child));
    }
    return child.evaluate(bindings);
}

const Value* OperatorNode::evaluate(const Bindings& bindings) const {
    if (m_code > NOT || !m_left) {
        return nullptr;
    }
    const Value* a = m_left->evaluate(bindings);
    const Value* b = m_right ? m_right->evaluate(bindings) : nullptr;
    const Value* r = bindings.get(*this);
    if (a == nullptr || (arity(m_code) == 2 && b == nullptr) || r == nullptr) {
        return nullptr;
    }
    r->initialize();
    return applyEvaluator(*r, *a, b) ? r : nullptr;
}

bool OperatorNode::applyEvaluator(const Value& r, const Value& a, const Value* b) const {
    const VexoValue::ValueEvaluator evaluator(r);
    switch (m_code) {
    case IFTHEN: return evaluator.evalIfthen(a, *b);
    case OR: return evaluator.evalOr(a, *b);
    case AND: return evaluator.evalAnd(a, *b);
    case EQUAL: return evaluator.evalEqual(a, *b);
    case UNEQUAL: return evaluator.evalUnequal(a, *b);
    case GE: return evaluator.evalGE(a, *b);
    case GT: return evaluator.evalGT(a, *b);
    case LE: return evaluator.evalLE(a, *b);
    case LT: return evaluator.evalLT(a, *b);
    case PLUS: return evaluator.evalPlus(a, *b);
    case MINUS: return evaluator.evalMinus(a, *b);
    case MULTIPLY: return evaluator.evalMultiply(a, *b);
    case DIVIDE: return evaluator.evalDivide(a, *b);
    case EXPONENTIATE: return evaluator.evalExponentiate(a, *b);
    case UNARY_PLUS: return evaluator.evalUnaryPlus(a);
    case UNARY_MINUS: return evaluator.evalUnaryMinus(a);
    case SIN: return evaluator.evalSin(a);
    case ASIN: return evaluator.evalAsin(a);
    case COS: return evaluator.evalCos(a);
    case ACOS: return evaluator.evalAcos(a);
    case TAN: return evaluator.evalTan(a);
    case ATAN: return evaluator.evalAtan(a);
    case NOT: return evaluator.evalNot(a);
    default: return false;
    }
}

bool OperatorNode::applyPropagator(const Value& r, const Value& a, const Value* b) const {
    const VexoValue::ValuePropagator propagator(r);
    switch (m_code) {
    case IFTHEN: return propagator.propIfthen(a, *b);
    case OR: return propagator.propOr(a, *b);
    case AND: return propagator.propAnd(a, *b);
    case EQUAL: return propagator.propEqual(a, *b, m_assignmentOnly);
    case UNEQUAL: return propagator.propUnequal(a, *b);
    case GE: return propagator.propGE(a, *b);
    case GT: return propagator.propGT(a, *b);
    case LE: return propagator.propLE(a, *b);
    case LT: return propagator.propLT(a, *b);
    case PLUS: return propagator.propPlus(a, *b);
    case MINUS: return propagator.propMinus(a, *b);
    case MULTIPLY: return propagator.propMultiply(a, *b);
    case DIVIDE: return propagator.propDivide(a, *b);
    case EXPONENTIATE: return propagator.propExponentiate(a, *b);
    case UNARY_PLUS: return propagator.propUnaryPlus(a);
    case UNARY_MINUS: return propagator.propUnaryMinus(a);
    case SIN: return propagator.propSin(a);
    case ASIN: return propagator.propAsin(a);
    case COS: return propagator.propCos(a);
    case ACOS: return propagator.propAcos(a);
    case TAN: return propagator.propTan(a);
    case ATAN: return propagator.propAtan(a);
    case NOT: return propagator.propNot(a);
    default: return false;
    }
}

PropagationResult OperatorNode::propagate(const Bindings& bindings) const {
    const Value* r = bindings.get(*this);
    if (m_code > NOT || r == nullptr || !m_left || (arity(m_code) == 2 && !m_right)) {
        return {false, false};
    }
    r->setChanged(false);
    if (arity(m_code) == 1) {
        return propagateUnary(bindings, *r);
    }
    if (m_code == IFTHEN) {
        return propagateImplication(bindings, *r);
    }
    if (m_code == EQUAL && m_assignmentOnly) {
        return propagateAssignment(bindings, *r);
    }
    return propagateBinary(bindings, *r);
}

PropagationResult OperatorNode::propagateUnary(const Bindings& bindings, const Value& r) const {
    const PropagationResult child = m_left->propagate(bindings);
    if (!child.first) {
        return {false, child.second};
    }
    const Value* a = childValue(*m_left, bindings);
    if (a == nullptr) {
        return {false, child.second};
    }
    const bool success = applyPropagator(r, *a, nullptr);
    return {success, child.second || a->isChanged() || r.isChanged()};
}

// An implication known to hold imposes its conclusion once the premise is entailed, be the
// conclusion a relation or a plain Boolean operand; one that may be false imposes nothing.
PropagationResult OperatorNode::propagateImplication(const Bindings& bindings, const Value& r) const {
    if (!VexoValue_Impl::bool3Of(r).isTrue() || !m_left->entailed(bindings)) {
        return {true, false};
    }
    const Value* conclusion = childValue(*m_right, bindings);
    // A constant ignores narrowing, so its own value must be read back.
    if (conclusion == nullptr || !VexoValue_Impl::narrow(*conclusion, VexoUtilities::B3_TRUE) ||
        VexoValue_Impl::bool3Of(*conclusion).isFalse()) {
        return {false, false};
    }
    const PropagationResult right = m_right->propagate(bindings);
    return {right.first, right.second || conclusion->isChanged()};
}

// The right side is computed first and copied into the left side, never the other way.
PropagationResult OperatorNode::propagateAssignment(const Bindings& bindings, const Value& r) const {
    const PropagationResult right = m_right->propagate(bindings);
    if (!right.first) {
        return {false, right.second};
    }
    const Value* a = childValue(*m_left, bindings);
    const Value* b = childValue(*m_right, bindings);
    if (a == nullptr || b == nullptr || !VexoValue::ValuePropagator(r).propEqual(*a, *b, true)) {
        return {false, false};
    }
    const PropagationResult left = m_left->propagate(bindings);
    if (!left.first) {
        return {false, left.second};
    }
    return {true, left.second || right.second || a->isChanged() || b->isChanged() || r.isChanged()};
}

PropagationResult OperatorNode::propagateBinary(const Bindings& bindings, const Value& r) const {
    const PropagationResult left = m_left->propagate(bindings);
    if (!left.first) {
        return {false, left.second};
    }
    const PropagationResult right = m_right->propagate(bindings);
    if (!right.first) {
        return {false, right.second};
    }
    const Value* a = childValue(*m_left, bindings);
    const Value* b = childValue(*m_right, bindings);
    if (a == nullptr || b == nullptr) {
        return {false, false};
    }
    const bool success = applyPropagator(r, *a, b);
    return {success, left.second || right.second || a->isChanged() || b->isChanged() || r.isChanged()};
}

namespace {

bool isNumericNode(const ExpressionNode& node) {
    const int type = node.getType();
    if (node.isOperator()) {
        return arithmetic(static_cast<const OperatorNode&>(node).getCode());
    }
    return type == VexoValue::REAL || type == VexoValue::INTERVAL;
}

bool isBooleanNode(const ExpressionNode& node) {
    if (node.isOperator()) {
        const OperatorCode code = static_cast<const OperatorNode&>(node).getCode();
        return logical(code) || relational(code);
    }
    return node.getType() == VexoValue::BOOLEAN;
}

bool isEnumerationNode(const ExpressionNode& node) {
    if (node.isOperator()) {
        return enumeration(static_cast<const OperatorNode&>(node).getCode());
    }
    return node.getType() == VexoValue::ENUMERATION;
}

// Boolean, numeric or other: "=" and "!=" compare only things of one class.
int nodeClass(const ExpressionNode& node) {
    if (isBooleanNode(node)) {
        return 0;
    }
    return isNumericNode(node) ? 1 : 2;
}

} // namespace

bool OperatorNode::typeRulesHold() const {
    const ExpressionNode& left = *m_left;
    const bool binary = arity(m_code) == 2;
    if (arithmetic(m_code)) {
        const bool numeric = isNumericNode(left) && (!binary || isNumericNode(*m_right));
        const bool enumerations = m_code == PLUS && isEnumerationNode(left) && isEnumerationNode(*m_right);
        return numeric || enumerations;
    }
    if (relational(m_code)) {
        const ExpressionNode& right = *m_right;
        const bool comparable = (isNumericNode(left) && isNumericNode(right)) ||
                                (isEnumerationNode(left) && isEnumerationNode(right));
        if (m_code == EQUAL || m_code == UNEQUAL) {
            return comparable || nodeClass(left) == nodeClass(right);
        }
        return comparable;
    }
    return isBooleanNode(left) && (!binary || isBooleanNode(*m_right));
}

bool OperatorNode::invariant() const {
    const unsigned count = arity(m_code);
    if (m_code > END_OF_OPERATORS || (count != 1 && count != 2)) {
        return false;
    }
    const bool childrenMatch = count == 1 ? unaryPrecondition() : binaryPrecondition();
    if (!childrenMatch || m_left.get() == m_right.get()) {
        return false;
    }
    return typeRulesHold();
}

} // namespace VexoExpressionTreeNodes

/*
 * Narrows variable ranges so that a constraint expression can still hold, in the manner of
 * interval constraint propagation. truth judges a condition in three-valued logic, deciding
 * numeric relations from interval bounds. require walks the logical structure; for each relation
 * that must hold, forward computes and caches an interval for every subexpression in m_values, and
 * project pushes the relation's bound back down through the operators to the variables. Only
 * variables already present in m_ranges are narrowed, and m_narrowed records whether any narrowing
 * was large enough to repeat the pass. A false result means the expression cannot hold within the
 * ranges.
 */
#include "reasoning/IntervalContractor.h"

#include <algorithm>
#include <cmath>

#include "model/Bindings.h"
#include "model/Variable.h"
#include "values/BooleanValue.h"
#include "values/ConstantOperandNode.h"
#include "values/DomainType.h"
#include "values/NumericValue.h"
#include "values/OperatorNode.h"
#include "values/VariableOperandNode.h"

namespace VexoReasoningEngine_Impl {

using VexoExpressionTreeNodes::ConstantOperandNode;
using VexoExpressionTreeNodes::OperatorNode;
using VexoExpressionTreeNodes::VariableOperandNode;
using VexoExpressionTreeNodes_Impl::OperatorCode;
using VexoUtilities::B3_FALSE;
using VexoUtilities::B3_TRUE;
using VexoUtilities::B3_UNKNOWN;
using VexoUtilities::Bool3;
using Interval = IntervalContractor::Interval;

namespace {

// Rounding in the interval operations must not make a satisfiable relation look empty.
double slack(double x) { return 1e-8 + 1e-9 * std::min(std::fabs(x), 1e12); }

// Infinite ends stay at MAX, while finite ends move outward by the slack. For example, [10, 20]
// becomes about [10 - 2e-8, 20 + 3e-8].
Interval widened(const Interval& a) {
    return Interval(a.lower == -Interval::MAX ? -Interval::MAX : a.lower - slack(a.lower),
                    a.upper == Interval::MAX ? Interval::MAX : a.upper + slack(a.upper));
}

// Lower above upper is the empty interval; forward builds one as Interval(1.0, 0.0).
bool empty(const Interval& a) { return a.lower > a.upper; }

bool infinite(const Interval& a) { return a.lower == -Interval::MAX || a.upper == Interval::MAX; }

const OperatorNode& asOperator(const IntervalContractor::Node& node) { return static_cast<const OperatorNode&>(node); }

Bool3 bool3(bool known, bool value) { return known ? (value ? B3_TRUE : B3_FALSE) : B3_UNKNOWN; }

} // namespace

IntervalContractor::IntervalContractor(Ranges& ranges, const VexoSystemModel::Bindings& bindings)
    : m_ranges(ranges), m_bindings(bindings) {}

// Returns false only when the node is shown to be impossible. An unknown truth keeps it possible
// and narrows nothing.
bool IntervalContractor::require(const Node& node) {
    if (!node.isOperator()) {
        return !truth(node).isFalse();
    }
    const OperatorNode& op = asOperator(node);
    switch (op.getCode()) {
    case VexoExpressionTreeNodes_Impl::AND:
        return require(*op.getLeftChild()) && require(*op.getRightChild());
    case VexoExpressionTreeNodes_Impl::OR:
        // An OR is narrowed only when one side is known false, by requiring the other side. When
        // neither side is known false, nothing is narrowed.
        if (truth(*op.getLeftChild()).isFalse()) {
            return require(*op.getRightChild());
        }
        return !truth(*op.getRightChild()).isFalse() || require(*op.getLeftChild());
    case VexoExpressionTreeNodes_Impl::IFTHEN:
        // The consequent is required only when the antecedent is known true.
        return !truth(*op.getLeftChild()).isTrue() || require(*op.getRightChild());
    default:
        break;
    }
    // Only relations with numeric operands are narrowed; anything else is merely evaluated.
    if (VexoExpressionTreeNodes_Impl::relational(op.getCode()) && numeric(*op.getLeftChild())) {
        return requireRelation(op);
    }
    return !truth(node).isFalse();
}

bool IntervalContractor::requireRelation(const Node& node) {
    const OperatorNode& op = asOperator(node);
    const Node& left = *op.getLeftChild();
    const Node& right = *op.getRightChild();
    // relationTruth runs forward on both sides, which fills m_values for every subnode that the
    // lookups below and project need.
    if (relationTruth(node).isFalse()) {
        return false;
    }
    const Interval l = m_values.at(&left);
    const Interval r = m_values.at(&right);
    switch (op.getCode()) {
    case VexoExpressionTreeNodes_Impl::EQUAL: {
        // Both sides are narrowed to their common part, widened against rounding. For example,
        // [0,5] and [3,8] both become about [3,5].
        const Interval both = VexoUtilities::intersectIntervals(widened(l), widened(r));
        return project(left, both) && project(right, both);
    }
    case VexoExpressionTreeNodes_Impl::LE:
    case VexoExpressionTreeNodes_Impl::LT:
        // Strict and non-strict are treated alike. For example, with l=[0,10] and r=[2,4], left
        // narrows to about [0,4], and right keeps [2,4] because it already lies above l.lower 0.
        return project(left, Interval(-Interval::MAX, r.upper)) && project(right, Interval(l.lower, Interval::MAX));
    case VexoExpressionTreeNodes_Impl::GE:
    case VexoExpressionTreeNodes_Impl::GT:
        return project(left, Interval(r.lower, Interval::MAX)) && project(right, Interval(-Interval::MAX, l.upper));
    // UNEQUAL and any other code narrow nothing.
    default:
        return true;
    }
}

Bool3 IntervalContractor::truth(const Node& node) {
    if (node.isOperator()) {
        const OperatorNode& op = asOperator(node);
        switch (op.getCode()) {
        case VexoExpressionTreeNodes_Impl::AND:
            return truth(*op.getLeftChild()) && truth(*op.getRightChild());
        case VexoExpressionTreeNodes_Impl::OR:
            return truth(*op.getLeftChild()) || truth(*op.getRightChild());
        case VexoExpressionTreeNodes_Impl::NOT:
            return !truth(*op.getLeftChild());
        case VexoExpressionTreeNodes_Impl::IFTHEN:
            return !truth(*op.getLeftChild()) || truth(*op.getRightChild());
        default:
            if (VexoExpressionTreeNodes_Impl::relational(op.getCode()) && numeric(*op.getLeftChild())) {
                return relationTruth(node);
            }
        }
    }
    // Other nodes are evaluated against the bindings. A null result or a non-boolean value is
    // unknown.
    const VexoValue::Value* value = node.evaluate(m_bindings);
    if (value == nullptr || value->getType() != VexoValue::BOOLEAN) {
        return B3_UNKNOWN;
    }
    return static_cast<const VexoValue::BooleanValue*>(value)->getBooleanValue();
}

Bool3 IntervalContractor::relationTruth(const Node& node) {
    const OperatorNode& op = asOperator(node);
    const Interval l = forward(*op.getLeftChild());
    const Interval r = forward(*op.getRightChild());
    // An empty side means there is no possible value, so the relation is false.
    if (empty(l) || empty(r)) {
        return B3_FALSE;
    }
    const Interval wl = widened(l);
    const Interval wr = widened(r);
    switch (op.getCode()) {
    case VexoExpressionTreeNodes_Impl::EQUAL:
        // bool3 takes whether the result is known, then its value. Equality is decided only when
        // the sides are apart beyond the slack, or when both are points. For example, [1,2]
        // against [3,4] is known false.
        return bool3(wl.upper < r.lower || wr.upper < l.lower || (l.isPoint(1e-8) && r.isPoint(1e-8)),
                     !(wl.upper < r.lower || wr.upper < l.lower));
    case VexoExpressionTreeNodes_Impl::UNEQUAL:
        return bool3(wl.upper < r.lower || wr.upper < l.lower || (l.isPoint(1e-8) && r.isPoint(1e-8)),
                     wl.upper < r.lower || wr.upper < l.lower);
    case VexoExpressionTreeNodes_Impl::LE:
    case VexoExpressionTreeNodes_Impl::LT:
        // True when l.upper ≤ r.lower, and false when r lies wholly below l beyond the slack. For
        // example, [0,1] ≤ [2,3] is true, [5,6] ≤ [0,1] is false, and [0,3] ≤ [2,4] is unknown.
        return bool3(l.upper <= r.lower || wr.upper < l.lower, l.upper <= r.lower);
    default:
        // GE, GT and any other relational code take the mirror of the LE test.
        return bool3(l.lower >= r.upper || wl.upper < r.lower, l.lower >= r.upper);
    }
}

Interval IntervalContractor::forward(const Node& node) {
    Interval value = Interval::MaximalInterval;
    if (node.isVariable()) {
        const auto& variable = static_cast<const VariableOperandNode&>(node).getVariable();
        const auto range = m_ranges.find(&variable);
        // A variable with a tracked range uses that range. Any other variable uses the interval of
        // its bound value, which the cast takes to be numeric.
        value = range != m_ranges.end()
                    ? range->second
                    : static_cast<const VexoValue::NumericValue*>(m_bindings.get(variable))->getInterval();
    } else if (node.isOperand()) {
        value = static_cast<const VexoValue::NumericValue*>(static_cast<const ConstantOperandNode&>(node).getValue())
                    ->getInterval();
    } else {
        const OperatorNode& op = asOperator(node);
        const Interval a = forward(*op.getLeftChild());
        // A unary operator has no right child, so its operand is passed twice; the unary cases
        // read only `a`.
        const Interval b = op.getRightChild() != nullptr ? forward(*op.getRightChild()) : a;
        // An empty operand makes the whole subexpression empty.
        value = empty(a) || empty(b) ? Interval(1.0, 0.0) : apply(node, a, b);
    }
    // Every visited node's interval is cached, replacing any earlier one, for project to read.
    m_values.insert_or_assign(&node, value);
    return value;
}

Interval IntervalContractor::apply(const Node& node, const Interval& a, const Interval& b) const {
    switch (asOperator(node).getCode()) {
    case VexoExpressionTreeNodes_Impl::PLUS:
        return a + b;
    case VexoExpressionTreeNodes_Impl::MINUS:
        return a - b;
    case VexoExpressionTreeNodes_Impl::MULTIPLY:
        return a * b;
    case VexoExpressionTreeNodes_Impl::DIVIDE:
        return a / b;
    case VexoExpressionTreeNodes_Impl::EXPONENTIATE:
        return a ^ b;
    case VexoExpressionTreeNodes_Impl::UNARY_PLUS:
        return a;
    case VexoExpressionTreeNodes_Impl::UNARY_MINUS:
        return Interval(-a.upper, -a.lower);
    case VexoExpressionTreeNodes_Impl::SIN:
        return VexoUtilities::intervalSin(a);
    case VexoExpressionTreeNodes_Impl::COS:
        return VexoUtilities::intervalCos(a);
    case VexoExpressionTreeNodes_Impl::TAN:
        return VexoUtilities::intervalTan(a);
    case VexoExpressionTreeNodes_Impl::ASIN:
        return VexoUtilities::intervalAsin(a);
    case VexoExpressionTreeNodes_Impl::ACOS:
        return VexoUtilities::intervalAcos(a);
    case VexoExpressionTreeNodes_Impl::ATAN:
        return VexoUtilities::intervalAtan(a);
    // An operator without an interval rule gives the maximal interval, so it never makes a
    // relation false.
    default:
        return Interval::MaximalInterval;
    }
}

bool IntervalContractor::project(const Node& node, const Interval& target) {
    // Intersects the node's cached interval with the widened target; an empty result means the
    // relation cannot hold. The narrowed interval is cached before descending, so sibling
    // projections use it.
    const Interval value = VexoUtilities::intersectIntervals(m_values.at(&node), widened(target));
    if (empty(value)) {
        return false;
    }
    m_values.insert_or_assign(&node, value);
    if (node.isVariable()) {
        return narrowRange(static_cast<const VariableOperandNode&>(node).getVariable(), value);
    }
    return !node.isOperator() || projectOperands(node, value);
}

// Each operand is narrowed by inverting the operation against the other operand's range; the
// operations without a simple inverse narrow nothing.
bool IntervalContractor::projectOperands(const Node& node, const Interval& result) {
    const OperatorNode& op = asOperator(node);
    const Node& left = *op.getLeftChild();
    switch (op.getCode()) {
    case VexoExpressionTreeNodes_Impl::PLUS:
        // The right operand is projected against the left operand's already narrowed interval. For
        // example, with result [0,10], left [0,20] and right [5,6], left becomes about [0,5], and
        // right becomes [-5,10] ∩ [5,6], which stays [5,6].
        return project(left, result - m_values.at(op.getRightChild())) &&
               project(*op.getRightChild(), result - m_values.at(&left));
    case VexoExpressionTreeNodes_Impl::MINUS:
        // From a − b = r, a = r + b and b = a − r.
        return project(left, result + m_values.at(op.getRightChild())) &&
               project(*op.getRightChild(), m_values.at(&left) - result);
    case VexoExpressionTreeNodes_Impl::MULTIPLY:
        // From a · b = r, each operand is r divided by the other.
        return project(left, result / m_values.at(op.getRightChild())) &&
               project(*op.getRightChild(), result / m_values.at(&left));
    case VexoExpressionTreeNodes_Impl::DIVIDE:
        // From a / b = r, a = r · b and b = a / r.
        return project(left, result * m_values.at(op.getRightChild())) &&
               project(*op.getRightChild(), m_values.at(&left) / result);
    case VexoExpressionTreeNodes_Impl::UNARY_PLUS:
        return project(left, result);
    case VexoExpressionTreeNodes_Impl::UNARY_MINUS:
        return project(left, Interval(-result.upper, -result.lower));
    default:
        return true;
    }
}

bool IntervalContractor::narrowRange(const VexoSystemModel::Variable& variable, const Interval& target) {
    const auto range = m_ranges.find(&variable);
    // A variable without a tracked range is left alone and counts as satisfiable.
    if (range == m_ranges.end()) {
        return true;
    }
    const Interval before = range->second;
    const Interval after = VexoUtilities::intersectIntervals(before, target);
    if (empty(after)) {
        return false;
    }
    // Tiny gains would keep the fixpoint loop turning for nothing.
    const bool gained = infinite(before)
                            ? !infinite(after) || after.lower != before.lower || after.upper != before.upper
                            : after.upper - after.lower < 0.9 * (before.upper - before.lower);
    m_narrowed = m_narrowed || gained;
    range->second = after;
    return true;
}

bool IntervalContractor::numeric(const Node& node) {
    if (node.isOperator()) {
        const OperatorNode& op = asOperator(node);
        // An arithmetic operator is numeric, except that PLUS counts only when its left operand is
        // numeric. A leaf is numeric when it is typed REAL or INTERVAL.
        return VexoExpressionTreeNodes_Impl::arithmetic(op.getCode()) &&
               (op.getCode() != VexoExpressionTreeNodes_Impl::PLUS || numeric(*op.getLeftChild()));
    }
    return node.getType() == VexoValue::REAL || node.getType() == VexoValue::INTERVAL;
}

} // namespace VexoReasoningEngine_Impl

/*
 * Evaluates operator nodes forward. Each method reads its operand values, computes what the
 * operator gives on them, and narrows only the result value held by the evaluator; the operands
 * are never changed. Logical operators work on three-valued truth. Relations settle the result by
 * what is certain about the operands. Arithmetic and trigonometric operators compute an interval
 * and pass it on with a scale taken from the operands. Every method returns the false result of
 * its narrowing helper when the result cannot take the computed value.
 */
#include "values/ValueEvaluator.h"

#include "values/EnumerationValue.h"
#include "values/Narrowing.h"
#include "values/NumericValue.h"

namespace VexoValue {

using namespace VexoValue_Impl;
using VexoUtilities::Bool3;
using VexoUtilities::Interval;

namespace {

bool bothNumeric(const Value& a, const Value& b) { return isNumeric(a) && isNumeric(b); }

const NumericValue& numeric(const Value& value) { return static_cast<const NumericValue&>(value); }

} // namespace

bool ValueEvaluator::evalIfthen(const Value& a, const Value& b) const {
    // Material implication: it is certainly true when the premise is false or the conclusion is
    // true, and certainly false only for a true premise with a false conclusion; an unknown
    // premise with a false conclusion leaves the result open.
    const Bool3 premise = bool3Of(a);
    const Bool3 conclusion = bool3Of(b);
    return narrowByCertainty(m_result, premise.isFalse() || conclusion.isTrue(),
                             premise.isTrue() && conclusion.isFalse());
}

bool ValueEvaluator::evalOr(const Value& a, const Value& b) const { return narrow(m_result, bool3Of(a) || bool3Of(b)); }

bool ValueEvaluator::evalAnd(const Value& a, const Value& b) const {
    return narrow(m_result, bool3Of(a) && bool3Of(b));
}

bool ValueEvaluator::evalEqual(const Value& a, const Value& b) const {
    // When the operands' == and != both return false, as for values not yet pinned down, neither
    // certainty is passed and the result stays open.
    return narrowByCertainty(m_result, a == b, a != b);
}

bool ValueEvaluator::evalUnequal(const Value& a, const Value& b) const {
    return narrowByCertainty(m_result, a != b, a == b);
}

bool ValueEvaluator::evalGE(const Value& a, const Value& b) const {
    // An order relation on non-numeric operands passes no certainty either way.
    if (!bothNumeric(a, b)) {
        return narrowByCertainty(m_result, false, false);
    }
    // With i = [0,1] and the constant 2, i < 2 is certain, so i >= 2 settles false; against 0.5
    // neither comparison is certain and the result stays open.
    return narrowByCertainty(m_result, numeric(a) >= numeric(b), numeric(a) < numeric(b));
}

bool ValueEvaluator::evalGT(const Value& a, const Value& b) const {
    if (!bothNumeric(a, b)) {
        return narrowByCertainty(m_result, false, false);
    }
    return narrowByCertainty(m_result, numeric(a) > numeric(b), numeric(a) <= numeric(b));
}

bool ValueEvaluator::evalLE(const Value& a, const Value& b) const {
    if (!bothNumeric(a, b)) {
        return narrowByCertainty(m_result, false, false);
    }
    return narrowByCertainty(m_result, numeric(a) <= numeric(b), numeric(a) > numeric(b));
}

bool ValueEvaluator::evalLT(const Value& a, const Value& b) const {
    if (!bothNumeric(a, b)) {
        return narrowByCertainty(m_result, false, false);
    }
    return narrowByCertainty(m_result, numeric(a) < numeric(b), numeric(a) >= numeric(b));
}

// On enumerations "+" is the union of the two sets.
bool ValueEvaluator::evalPlus(const Value& a, const Value& b) const {
    // An enumeration result takes the union of the operand element sets through addValue; an
    // operand of another kind under an enumeration result fails outright.
    if (isEnumeration(m_result)) {
        if (!isEnumeration(a) || !isEnumeration(b)) {
            return false;
        }
        return static_cast<const EnumerationValue&>(m_result).addValue(
            static_cast<const EnumerationValue&>(a).getElements(),
            static_cast<const EnumerationValue&>(b).getElements());
    }
    // Interval sum: [1,2] + [3,3] narrows the result by [4,5]. The scale comes from the two
    // operands only, whereas propagation also counts the result.
    return narrow(m_result, intervalOf(a) + intervalOf(b), scaleOf(a, b));
}

bool ValueEvaluator::evalMinus(const Value& a, const Value& b) const {
    return narrow(m_result, intervalOf(a) - intervalOf(b), scaleOf(a, b));
}

bool ValueEvaluator::evalMultiply(const Value& a, const Value& b) const {
    return narrow(m_result, intervalOf(a) * intervalOf(b), scaleOf(a, b));
}

bool ValueEvaluator::evalDivide(const Value& a, const Value& b) const {
    return narrow(m_result, intervalOf(a) / intervalOf(b), scaleOf(a, b));
}

bool ValueEvaluator::evalExponentiate(const Value& a, const Value& b) const {
    return narrow(m_result, intervalOf(a) ^ intervalOf(b), scaleOf(a, b));
}

bool ValueEvaluator::evalUnaryPlus(const Value& a) const { return narrow(m_result, intervalOf(a), scaleOf(a)); }

bool ValueEvaluator::evalUnaryMinus(const Value& a) const {
    const Interval operand = intervalOf(a);
    // Negation swaps and negates the bounds: [1,2] becomes [-2,-1].
    return narrow(m_result, Interval(-operand.upper, -operand.lower), scaleOf(a));
}

bool ValueEvaluator::evalSin(const Value& a) const {
    // Each trigonometric method applies the interval form of its function to the whole operand
    // interval.
    return narrow(m_result, VexoUtilities::intervalSin(intervalOf(a)), scaleOf(a));
}

bool ValueEvaluator::evalAsin(const Value& a) const {
    return narrow(m_result, VexoUtilities::intervalAsin(intervalOf(a)), scaleOf(a));
}

bool ValueEvaluator::evalCos(const Value& a) const {
    return narrow(m_result, VexoUtilities::intervalCos(intervalOf(a)), scaleOf(a));
}

bool ValueEvaluator::evalAcos(const Value& a) const {
    return narrow(m_result, VexoUtilities::intervalAcos(intervalOf(a)), scaleOf(a));
}

bool ValueEvaluator::evalTan(const Value& a) const {
    return narrow(m_result, VexoUtilities::intervalTan(intervalOf(a)), scaleOf(a));
}

bool ValueEvaluator::evalAtan(const Value& a) const {
    return narrow(m_result, VexoUtilities::intervalAtan(intervalOf(a)), scaleOf(a));
}

// Three-valued negation: unknown stays unknown.
bool ValueEvaluator::evalNot(const Value& a) const { return narrow(m_result, !bool3Of(a)); }

} // namespace VexoValue

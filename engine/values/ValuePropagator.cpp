/*
 * Narrows operator nodes in both directions. Each method narrows the node's result from its
 * operands, then each operand from the result and the other operand, so repeated passes let
 * knowledge flow both up and down a tree. Steps are chained with &&: the first contradiction ends
 * the method and skips the later steps. Most later steps read values as the earlier steps left
 * them; propUnaryMinus and the trigonometric methods read both sides on entry instead. Relations
 * narrow their operands only when the node's own truth is known, and then settle that truth from
 * the operands; the assignment form of equality narrows only its left side.
 */
#include "values/ValuePropagator.h"

#include "values/BooleanValue.h"
#include "values/EnumerationValue.h"
#include "values/IntervalInverse.h"
#include "values/Narrowing.h"
#include "values/NumericValue.h"

namespace VexoValue {

using namespace VexoValue_Impl;
using VexoUtilities::Bool3;
using VexoUtilities::Interval;

namespace {

const NumericValue& numeric(const Value& value) { return static_cast<const NumericValue&>(value); }
const EnumerationValue& enumeration(const Value& value) { return static_cast<const EnumerationValue&>(value); }

bool bothNumeric(const Value& a, const Value& b) { return isNumeric(a) && isNumeric(b); }

// Narrows r by the certain outcome of a relation on the operands as they now are.
bool settleRelation(const Value& r, bool certainlyTrue, bool certainlyFalse) {
    return narrowByCertainty(r, certainlyTrue, certainlyFalse);
}

// low <= high: both end up within [low.lower, high.upper]. Strictness is left to the settling
// of the node, and the 1e-8 tolerance to the emptiness test of each narrowing.
bool narrowOrdered(const Value& low, const Value& high) {
    // Example: low = [0,10] and high = [-5,5] give the span [0,5], and both values are narrowed to
    // it.
    const Interval span(intervalOf(low).lower, intervalOf(high).upper);
    const double scale = scaleOf(low, high);
    // The span and scale are taken once, before either value is narrowed.
    return narrow(low, span, scale) && narrow(high, span, scale);
}

// An order relation whose node reads "low before high": the operands follow the node's own value;
// an unknown node teaches them nothing.
bool narrowByOrder(const Value& r, const Value& low, const Value& high) {
    const Bool3 truth = bool3Of(r);
    if (truth.isTrue()) {
        return narrowOrdered(low, high);
    }
    if (truth.isFalse()) {
        // A false node swaps the roles: not (low <= high) gives high <= low. Strict and non-strict
        // forms share this one non-strict bound.
        return narrowOrdered(high, low);
    }
    // Returning true here keeps a relation nested under OR, NOT or = from narrowing its operands
    // as if it held.
    return true;
}

// Narrows a toward b and, unless assignmentOnly, b toward a, using the kind both share:
// element-set intersection, interval narrowing or three-valued truth; operands of mismatched kinds
// fail.
bool narrowEqual(const Value& a, const Value& b, bool assignmentOnly) {
    if (isEnumeration(a) && isEnumeration(b)) {
        // The second intersection reads a's set after b has already cut it, so {e0,e1} and {e1,e2}
        // both end at {e1}.
        return enumeration(a).intersectValue(enumeration(b).getElements()) &&
               (assignmentOnly || enumeration(b).intersectValue(enumeration(a).getElements()));
    }
    if (bothNumeric(a, b)) {
        const double scale = scaleOf(a, b);
        // b is narrowed by a's already narrowed interval, so [0,2] and [1,5] both become [1,2].
        return narrow(a, intervalOf(b), scale) && (assignmentOnly || narrow(b, intervalOf(a), scale));
    }
    if (isBoolean(a) && isBoolean(b)) {
        return narrow(a, bool3Of(b)) && (assignmentOnly || narrow(b, bool3Of(a)));
    }
    return false;
}

// Enumerations apply unassignmentOperator in both directions; in the enumeration test, t = {e1,e2}
// against s = {e1} ends as t = {e2}.
bool narrowUnequal(const Value& a, const Value& b) {
    if (isEnumeration(a) && isEnumeration(b)) {
        return enumeration(a).unassignmentOperator(enumeration(b)) &&
               enumeration(b).unassignmentOperator(enumeration(a));
    }
    if (bothNumeric(a, b)) {
        // Numeric operands are not narrowed; this fails only when the two values already compare
        // equal.
        return !(a == b);
    }
    if (isBoolean(a) && isBoolean(b)) {
        const Bool3 other = bool3Of(b);
        // A known b forces a to b's negation; then a's truth, possibly just fixed, forces b the
        // same way, so p false makes q true.
        if (!other.isUnknown() && !narrow(a, !other)) {
            return false;
        }
        const Bool3 mine = bool3Of(a);
        return mine.isUnknown() || narrow(b, !mine);
    }
    return false;
}

} // namespace

bool ValuePropagator::propIfthen(const Value& a, const Value& b) const {
    const Bool3 premise = bool3Of(a);
    const Bool3 conclusion = bool3Of(b);
    // Only the node's own truth is settled here; both operands are left as they are.
    return settleRelation(m_result, premise.isFalse() || conclusion.isTrue(), premise.isTrue() && conclusion.isFalse());
}

bool ValuePropagator::propOr(const Value& a, const Value& b) const {
    const Bool3 r = bool3Of(m_result);
    const Bool3 left = bool3Of(a);
    const Bool3 right = bool3Of(b);
    // The inverses take the result and the other operand's truth as read on entry, not as just
    // narrowed; for example, a true OR with p false makes q true.
    return narrow(m_result, left || right) && narrow(a, VexoUtilities::inverseOR(r, right)) &&
           narrow(b, VexoUtilities::inverseOR(r, left));
}

bool ValuePropagator::propAnd(const Value& a, const Value& b) const {
    const Bool3 r = bool3Of(m_result);
    const Bool3 left = bool3Of(a);
    const Bool3 right = bool3Of(b);
    // As with OR, each operand's inverse is computed from truths read before any narrowing in this
    // call.
    return narrow(m_result, left && right) && narrow(a, VexoUtilities::inverseAND(r, right)) &&
           narrow(b, VexoUtilities::inverseAND(r, left));
}

// A true node makes the operands equal, a false one different; an unknown node only learns.
// An assignment is a statement, not a relation: it always copies the right side into the left.
bool ValuePropagator::propEqual(const Value& a, const Value& b, bool assignmentOnly) const {
    if (assignmentOnly) {
        return narrowEqual(a, b, true);
    }
    const Bool3 truth = bool3Of(m_result);
    // A known truth narrows the operands first (true pulls them together, false pushes them
    // apart); the node is then settled from the operands as they now are. An unknown node goes
    // straight to settling.
    if ((truth.isTrue() && !narrowEqual(a, b, false)) || (truth.isFalse() && !narrowUnequal(a, b))) {
        return false;
    }
    return settleRelation(m_result, a == b, a != b);
}

bool ValuePropagator::propUnequal(const Value& a, const Value& b) const {
    const Bool3 truth = bool3Of(m_result);
    if ((truth.isTrue() && !narrowUnequal(a, b)) || (truth.isFalse() && !narrowEqual(a, b, false))) {
        return false;
    }
    return settleRelation(m_result, a != b, a == b);
}

bool ValuePropagator::propGE(const Value& a, const Value& b) const {
    // GE and GT pass (b, a) as (low, high) because a >= b puts b first; LE and LT pass (a, b).
    // Non-numeric operands fail here, while in evaluation they only leave the result open.
    if (!bothNumeric(a, b) || !narrowByOrder(m_result, b, a)) {
        return false;
    }
    return settleRelation(m_result, numeric(a) >= numeric(b), numeric(a) < numeric(b));
}

bool ValuePropagator::propGT(const Value& a, const Value& b) const {
    if (!bothNumeric(a, b) || !narrowByOrder(m_result, b, a)) {
        return false;
    }
    return settleRelation(m_result, numeric(a) > numeric(b), numeric(a) <= numeric(b));
}

bool ValuePropagator::propLE(const Value& a, const Value& b) const {
    if (!bothNumeric(a, b) || !narrowByOrder(m_result, a, b)) {
        return false;
    }
    return settleRelation(m_result, numeric(a) <= numeric(b), numeric(a) > numeric(b));
}

bool ValuePropagator::propLT(const Value& a, const Value& b) const {
    if (!bothNumeric(a, b) || !narrowByOrder(m_result, a, b)) {
        return false;
    }
    return settleRelation(m_result, numeric(a) < numeric(b), numeric(a) >= numeric(b));
}

bool ValuePropagator::propPlus(const Value& a, const Value& b) const {
    if (isEnumeration(m_result)) {
        if (!isEnumeration(a) || !isEnumeration(b)) {
            return false;
        }
        const EnumerationValue& r = enumeration(m_result);
        // The result takes the union first, then each operand is cut down to the result's
        // elements, so an operand keeps no element that the result lacks.
        return r.addValue(enumeration(a).getElements(), enumeration(b).getElements()) &&
               enumeration(a).intersectValue(r.getElements()) && enumeration(b).intersectValue(r.getElements());
    }
    // This scale counts the result as well as both operands.
    const double scale = scaleOf(m_result, a, b);
    // Inverse of a sum: a within r - b and b within r - a, using the result the forward step just
    // narrowed. With r = [6,6] and b = [2,2], a is narrowed by [4,4].
    return narrow(m_result, intervalOf(a) + intervalOf(b), scale) &&
           narrow(a, intervalOf(m_result) - intervalOf(b), scale) &&
           narrow(b, intervalOf(m_result) - intervalOf(a), scale);
}

bool ValuePropagator::propMinus(const Value& a, const Value& b) const {
    const double scale = scaleOf(m_result, a, b);
    // For r = a - b: a = r + b and b = a - r.
    return narrow(m_result, intervalOf(a) - intervalOf(b), scale) &&
           narrow(a, intervalOf(m_result) + intervalOf(b), scale) &&
           narrow(b, intervalOf(a) - intervalOf(m_result), scale);
}

bool ValuePropagator::propMultiply(const Value& a, const Value& b) const {
    const double scale = scaleOf(m_result, a, b);
    // For r = a * b both operands come from dividing the result: r = [6,6] and a = [2,2] narrow b
    // by [3,3].
    return narrow(m_result, intervalOf(a) * intervalOf(b), scale) &&
           narrow(a, intervalOf(m_result) / intervalOf(b), scale) &&
           narrow(b, intervalOf(m_result) / intervalOf(a), scale);
}

bool ValuePropagator::propDivide(const Value& a, const Value& b) const {
    const double scale = scaleOf(m_result, a, b);
    // For r = a / b: a = r * b and b = a / r.
    return narrow(m_result, intervalOf(a) / intervalOf(b), scale) &&
           narrow(a, intervalOf(m_result) * intervalOf(b), scale) &&
           narrow(b, intervalOf(a) / intervalOf(m_result), scale);
}

bool ValuePropagator::propExponentiate(const Value& a, const Value& b) const {
    const double scale = scaleOf(m_result, a, b);
    // The power inverses also receive the operand's current interval, which lets them keep a
    // negative root when the base allows one: k = 4 with a base in [-3,-1] gives -2.
    return narrow(m_result, intervalOf(a) ^ intervalOf(b), scale) &&
           narrow(a, VexoUtilities::powerBaseInverse(intervalOf(m_result), intervalOf(b), intervalOf(a)), scale) &&
           narrow(b, VexoUtilities::powerExponentInverse(intervalOf(m_result), intervalOf(a), intervalOf(b)), scale);
}

bool ValuePropagator::propUnaryPlus(const Value& a) const {
    const double scale = scaleOf(m_result, a);
    return narrow(m_result, intervalOf(a), scale) && narrow(a, intervalOf(m_result), scale);
}

bool ValuePropagator::propUnaryMinus(const Value& a) const {
    // Both intervals are read before either narrowing, so the operand is narrowed by the negated
    // result as it was on entry: r = [1,2] gives a in [-2,-1].
    const Interval r = intervalOf(m_result);
    const Interval operand = intervalOf(a);
    const double scale = scaleOf(m_result, a);
    return narrow(m_result, Interval(-operand.upper, -operand.lower), scale) &&
           narrow(a, Interval(-r.upper, -r.lower), scale);
}

namespace {

using IntervalFunction = Interval (*)(const Interval&);
using InverseFunction = Interval (*)(const Interval& result, const Interval& operand);

// Both directions from the intervals as they were on entry.
bool propagateFunction(const Value& r, const Value& a, IntervalFunction forward, InverseFunction backward) {
    const Interval result = intervalOf(r);
    const Interval operand = intervalOf(a);
    const double scale = scaleOf(r, a);
    // The backward function also gets the operand interval, so solutions off the principal branch
    // within it can be kept; for sin = 0.5 over [0,10] the tests expect pi/6 through 5pi/6 + 2pi
    // to survive.
    return narrow(r, forward(operand), scale) && narrow(a, backward(result, operand), scale);
}

} // namespace

bool ValuePropagator::propSin(const Value& a) const {
    return propagateFunction(m_result, a, VexoUtilities::intervalSin, VexoUtilities::sinInverse);
}

bool ValuePropagator::propAsin(const Value& a) const {
    return propagateFunction(m_result, a, VexoUtilities::intervalAsin, VexoUtilities::asinInverse);
}

bool ValuePropagator::propCos(const Value& a) const {
    return propagateFunction(m_result, a, VexoUtilities::intervalCos, VexoUtilities::cosInverse);
}

bool ValuePropagator::propAcos(const Value& a) const {
    return propagateFunction(m_result, a, VexoUtilities::intervalAcos, VexoUtilities::acosInverse);
}

bool ValuePropagator::propTan(const Value& a) const {
    return propagateFunction(m_result, a, VexoUtilities::intervalTan, VexoUtilities::tanInverse);
}

bool ValuePropagator::propAtan(const Value& a) const {
    return propagateFunction(m_result, a, VexoUtilities::intervalAtan, VexoUtilities::atanInverse);
}

bool ValuePropagator::propNot(const Value& a) const {
    const Bool3 r = bool3Of(m_result);
    const Bool3 operand = bool3Of(a);
    // Result and operand each take the negation of the other's truth as read on entry.
    return narrow(m_result, !operand) && narrow(a, !r);
}

} // namespace VexoValue

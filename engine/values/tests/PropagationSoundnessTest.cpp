/*
 * Checks the value propagators and evaluators against brute-force enumeration. For Boolean
 * relations, every concrete assignment is enumerated, and the narrowed values must equal the exact
 * projection of the satisfying ones. For numeric relations, trigonometric functions and powers,
 * operands are sampled on grids, and each sample that satisfies the relation must stay inside
 * every narrowed interval while the propagator reports success. The evaluator is checked
 * separately: its image must hold every sampled result, and a certain verdict must match every
 * sampled pair. Small dispatch helpers map an OperatorCode to the matching method, so one loop
 * covers all six relations; every check builds fresh values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "values/BooleanValue.h"
#include "values/Interval.h"
#include "values/IntervalValue.h"
#include "values/OperatorCode.h"
#include "values/ValueEvaluator.h"
#include "values/ValuePropagator.h"

// The propagators against a reference computed the plain way: every assignment of small values
// that satisfies the relation must survive narrowing, a contradiction is reported only when none
// does, and the evaluator's certain verdicts must agree with plain arithmetic.
namespace {

using namespace VexoValue;
using namespace VexoExpressionTreeNodes_Impl;
using VexoUtilities::B3_FALSE;
using VexoUtilities::B3_TRUE;
using VexoUtilities::B3_UNKNOWN;
using VexoUtilities::Bool3;
using VexoUtilities::Interval;

const double PI = 3.14159265358979323846;
// Every three-valued state, so the nested loops cover each combination of node and operand states.
const Bool3 STATES[] = {B3_FALSE, B3_TRUE, B3_UNKNOWN};

// Each call yields a new value set to the state, so narrowing in one check never leaks into the
// next.
BooleanValue booleanIn(const Bool3& state) {
    BooleanValue value;
    value.setBooleanValue(state);
    return value;
}

// A state allows a truth when it is unknown or equal to it: B3_TRUE allows true only, B3_UNKNOWN
// allows both.
bool allows(const Bool3& state, bool truth) { return state.isUnknown() || state.isTrue() == truth; }

// What a value narrowed exactly to the given possibilities holds.
Bool3 projection(bool canBeFalse, bool canBeTrue) {
    // Both truths possible leaves the value unknown, one possible fixes it; with neither possible
    // this returns B3_FALSE, but callers never reach that case because they skip contradictions
    // first.
    if (canBeFalse && canBeTrue) {
        return B3_UNKNOWN;
    }
    return canBeTrue ? B3_TRUE : B3_FALSE;
}

// Builds the propagator on the node r and calls the method for the code; any code not listed falls
// to propLT, so only the six relational codes belong here.
bool propagateRelation(OperatorCode code, const Value& r, const Value& a, const Value& b) {
    const ValuePropagator propagator(r);
    switch (code) {
    case EQUAL:
        return propagator.propEqual(a, b, false);
    case UNEQUAL:
        return propagator.propUnequal(a, b);
    case GE:
        return propagator.propGE(a, b);
    case GT:
        return propagator.propGT(a, b);
    case LE:
        return propagator.propLE(a, b);
    default:
        return propagator.propLT(a, b);
    }
}

// Same dispatch for the evaluator, which writes its verdict into r; any unlisted code is treated
// as LT.
bool evaluateRelation(OperatorCode code, const Value& r, const Value& a, const Value& b) {
    const ValueEvaluator evaluator(r);
    switch (code) {
    case EQUAL:
        return evaluator.evalEqual(a, b);
    case UNEQUAL:
        return evaluator.evalUnequal(a, b);
    case GE:
        return evaluator.evalGE(a, b);
    case GT:
        return evaluator.evalGT(a, b);
    case LE:
        return evaluator.evalLE(a, b);
    default:
        return evaluator.evalLT(a, b);
    }
}

// On Booleans the relation is small enough to be narrowed exactly: each value ends as the
// projection of the assignments that satisfy it.
TEST(RelationPropagation, BooleanEqualityFollowsTheNodeOverEveryState) {
    // For each of the 27 state triples, the exact answer is found by trying all 8 concrete
    // assignments of node, left and right.
    for (OperatorCode code : {EQUAL, UNEQUAL}) {
        for (const Bool3& node : STATES) {
            for (const Bool3& left : STATES) {
                for (const Bool3& right : STATES) {
                    // possible[i][t] is set when value i (0 node, 1 left, 2 right) takes truth t
                    // in some satisfying assignment; any records that at least one exists, and
                    // whenever it does every row has an entry.
                    bool possible[3][2] = {};
                    bool any = false;
                    for (int rv = 0; rv < 2; ++rv) {
                        for (int av = 0; av < 2; ++av) {
                            for (int bv = 0; bv < 2; ++bv) {
                                // An assignment counts when each state allows its value and the
                                // node's truth equals the relation's truth; for EQUAL with node
                                // TRUE, left TRUE, right UNKNOWN only av=bv=rv=1 survives, so
                                // right must narrow to TRUE.
                                const bool holds = (av == bv) == (code == EQUAL);
                                if (allows(node, rv) && allows(left, av) && allows(right, bv) && holds == (rv == 1)) {
                                    possible[0][rv] = possible[1][av] = possible[2][bv] = any = true;
                                }
                            }
                        }
                    }
                    const BooleanValue r = booleanIn(node);
                    const BooleanValue a = booleanIn(left);
                    const BooleanValue b = booleanIn(right);
                    const std::string where = opcodeToString(code) + " r=" + bool3ToString(node, true) +
                                              " a=" + bool3ToString(left, true) + " b=" + bool3ToString(right, true);
                    // Failure must be reported exactly when no assignment survives; ASSERT stops
                    // at the first mismatch so values narrowed by a wrong verdict are never
                    // compared.
                    ASSERT_EQ(any, propagateRelation(code, r, a, b)) << where;
                    // After a real contradiction the narrowed values carry no required meaning, so
                    // they are not checked.
                    if (!any) {
                        continue;
                    }
                    // Exactness, not just soundness: each value must be neither wider nor narrower
                    // than the projection.
                    EXPECT_EQ(projection(possible[0][0], possible[0][1]), r.getBooleanValue()) << where;
                    EXPECT_EQ(projection(possible[1][0], possible[1][1]), a.getBooleanValue()) << where;
                    EXPECT_EQ(projection(possible[2][0], possible[2][1]), b.getBooleanValue()) << where;
                }
            }
        }
    }
}

// Plain-double reference for the six relations; the default branch is LT, matching the dispatch
// helpers.
bool holds(OperatorCode code, double u, double v) {
    switch (code) {
    case EQUAL:
        return u == v;
    case UNEQUAL:
        return u != v;
    case GE:
        return u >= v;
    case GT:
        return u > v;
    case LE:
        return u <= v;
    default:
        return u < v;
    }
}

// Samples from the lower bound upward in equal steps; the 1e-12 slack keeps the upper bound when
// repeated additions overshoot it slightly, so [-1, 1] at 0.5 gives -1, -0.5, 0, 0.5, 1. The step
// must be positive or the loop never ends.
std::vector<double> grid(const Interval& a, double step) {
    std::vector<double> points;
    for (double u = a.lower; u <= a.upper + 1e-12; u += step) {
        points.push_back(u);
    }
    return points;
}

// Every interval with integer bounds low <= lower <= upper <= high; for -2..2 that is 5+4+3+2+1 =
// 15 intervals.
std::vector<Interval> integerIntervals(int low, int high) {
    std::vector<Interval> intervals;
    for (int lower = low; lower <= high; ++lower) {
        for (int upper = lower; upper <= high; ++upper) {
            intervals.emplace_back(lower, upper);
        }
    }
    return intervals;
}

// Soundness only: numeric narrowing may keep values that are no solution, but must never drop one,
// whatever the node state.
TEST(RelationPropagation, NumericRelationsKeepEverySolutionForEveryNodeState) {
    // 15 intervals per side, 6 codes and 3 node states give 4050 propagations.
    const std::vector<Interval> intervals = integerIntervals(-2, 2);
    for (OperatorCode code : {EQUAL, UNEQUAL, GE, GT, LE, LT}) {
        for (const Bool3& node : STATES) {
            for (const Interval& left : intervals) {
                for (const Interval& right : intervals) {
                    const BooleanValue r = booleanIn(node);
                    const IntervalValue a(left, nullptr, true);
                    const IntervalValue b(right, nullptr, true);
                    const bool success = propagateRelation(code, r, a, b);
                    const std::string where = opcodeToString(code) + " r=" + bool3ToString(node, true) + " [" +
                                              std::to_string(left.lower) + "," + std::to_string(left.upper) + "] [" +
                                              std::to_string(right.lower) + "," + std::to_string(right.upper) + "]";
                    // Half-steps also probe points between integers, such as 0.5 in [0, 1]; pairs
                    // the node state forbids are skipped, and each remaining pair is a solution
                    // that the success flag, the node and both intervals must still admit.
                    for (double u : grid(left, 0.5)) {
                        for (double v : grid(right, 0.5)) {
                            if (!allows(node, holds(code, u, v))) {
                                continue;
                            }
                            ASSERT_TRUE(success) << where << " lost " << u << " " << v;
                            ASSERT_TRUE(allows(r.getBooleanValue(), holds(code, u, v))) << where;
                            ASSERT_TRUE(a.getInterval().contains(u, 0) && b.getInterval().contains(v, 0))
                                << where << " removed " << u << " " << v;
                        }
                    }
                }
            }
        }
    }
}

// The node starts default and is set only by the evaluator; a TRUE verdict is wrong if any sampled
// pair fails, FALSE if any holds, and UNKNOWN is always acceptable except on two points.
TEST(RelationEvaluation, CertainVerdictsAgreeWithEveryPointAndPointsAreDecided) {
    const std::vector<Interval> intervals = integerIntervals(-2, 2);
    for (OperatorCode code : {EQUAL, UNEQUAL, GE, GT, LE, LT}) {
        for (const Interval& left : intervals) {
            for (const Interval& right : intervals) {
                const BooleanValue r;
                const IntervalValue a(left, nullptr, false);
                const IntervalValue b(right, nullptr, false);
                // Evaluation must succeed on every pair of finite integer intervals before its
                // verdict is judged.
                ASSERT_TRUE(evaluateRelation(code, r, a, b));
                bool someHold = false;
                bool someFail = false;
                for (double u : grid(left, 0.5)) {
                    for (double v : grid(right, 0.5)) {
                        (holds(code, u, v) ? someHold : someFail) = true;
                    }
                }
                const std::string where = opcodeToString(code) + " " + std::to_string(left.lower) + ".." +
                                          std::to_string(left.upper) + " vs " + std::to_string(right.lower) + ".." +
                                          std::to_string(right.upper);
                // Written as an implication: either the verdict is not TRUE or no sample fails;
                // the next line is the dual for FALSE.
                EXPECT_TRUE(!r.getBooleanValue().isTrue() || !someFail) << where;
                EXPECT_TRUE(!r.getBooleanValue().isFalse() || !someHold) << where;
                // Two points decide every relation, so [1,1] against [2,2] under LT must give TRUE
                // rather than UNKNOWN.
                if (left.lower == left.upper && right.lower == right.upper) {
                    EXPECT_FALSE(r.getBooleanValue().isUnknown()) << where;
                }
            }
        }
    }
}

// One operand function f with result r = f(a): propagation from random-free tables of intervals.
struct FunctionCase {
    // Label printed in failure messages.
    const char* name;
    // Reference function on plain doubles; non-finite results are skipped by the checks.
    std::function<double(double)> plain;
    // Called with a propagator built on the result value and the operand to narrow.
    std::function<bool(const ValuePropagator&, const Value&)> propagate;
    // Called with an evaluator built on the image value and a fixed operand.
    std::function<bool(const ValueEvaluator&, const Value&)> evaluate;
    // Operand intervals, each tried against every result interval.
    std::vector<Interval> operands;
    // Result intervals imposed before propagation; one outside the function's range leaves no
    // qualifying sample, so any outcome passes.
    std::vector<Interval> results;
    // Grid spacing used inside each operand interval.
    double step;
};

// Two phases per operand: first the evaluator's image must contain f(u) for every finite sample,
// within 1e-9; then, for each result interval, propagation on fresh values must report success and
// keep both u and f(u) for every sample whose f(u) lies in that result.
void expectFunctionSound(const FunctionCase& c) {
    for (const Interval& operand : c.operands) {
        // The image starts maximal, so what it holds afterwards comes from the evaluation alone.
        const IntervalValue image(Interval::MaximalInterval, nullptr, true);
        const IntervalValue fixed(operand, nullptr, false);
        ASSERT_TRUE(c.evaluate(ValueEvaluator(image), fixed));
        for (double u : grid(operand, c.step)) {
            const double y = c.plain(u);
            if (std::isfinite(y)) {
                ASSERT_TRUE(image.getInterval().contains(y, 1e-9)) << c.name << " image misses f(" << u << ")";
            }
        }
        for (const Interval& result : c.results) {
            // Fresh result and operand per result interval, since propagation narrows them in
            // place.
            const IntervalValue r(result, nullptr, true);
            const IntervalValue a(operand, nullptr, true);
            const bool success = c.propagate(ValuePropagator(r), a);
            for (double u : grid(operand, c.step)) {
                const double y = c.plain(u);
                if (!std::isfinite(y) || !result.contains(y, 1e-9)) {
                    continue;
                }
                ASSERT_TRUE(success) << c.name << " lost " << u << " from [" << operand.lower << "," << operand.upper
                                     << "] for [" << result.lower << "," << result.upper << "]";
                ASSERT_TRUE(a.getInterval().contains(u, 1e-9) && r.getInterval().contains(y, 1e-9))
                    << c.name << " removed " << u << " from [" << operand.lower << "," << operand.upper << "] for ["
                    << result.lower << "," << result.upper << "]";
            }
        }
    }
}

// All intervals whose bounds lie on the step grid from low up to high, with no slack at the top;
// spans(-1, 1, 0.25) uses 9 exact bounds and yields 45 intervals.
std::vector<Interval> spans(double low, double high, double step) {
    std::vector<Interval> intervals;
    for (double lower = low; lower <= high; lower += step) {
        for (double upper = lower; upper <= high; upper += step) {
            intervals.emplace_back(lower, upper);
        }
    }
    return intervals;
}

TEST(FunctionPropagation, TrigonometryKeepsEverySolutionOnEveryBranch) {
    // Angles cover several periods on both sides of zero, so every branch of the periodic
    // functions is met; [2, 3] in unitResults lies outside sine and cosine, where no sample
    // qualifies.
    const std::vector<Interval> angles = spans(-7.0, 10.0, 1.7);
    const std::vector<Interval> unitResults = {{0.5, 0.5},  {-1, -0.5}, {0, 1},   {0.9, 1},
                                               {-0.2, 0.3}, {1, 1},     {-1, -1}, {2, 3}};
    const std::vector<Interval> anyResults = {{1, 2}, {-10, -3}, {0, 0}, {50, 60}, {-0.5, 0.5}};
    // Operands inside [-1, 1], the domain of asin and acos, so their reference values stay finite.
    const std::vector<Interval> units = spans(-1.0, 1.0, 0.25);
    const std::vector<Interval> angleResults = {{0, 0.5}, {-1.6, -1}, {1, 3}, {0.2, 0.2}, {-3, -2}};
    const FunctionCase cases[] = {
        {"sin", [](double x) { return std::sin(x); },
         [](const ValuePropagator& p, const Value& a) { return p.propSin(a); },
         [](const ValueEvaluator& e, const Value& a) { return e.evalSin(a); }, angles, unitResults, 0.05},
        {"cos", [](double x) { return std::cos(x); },
         [](const ValuePropagator& p, const Value& a) { return p.propCos(a); },
         [](const ValueEvaluator& e, const Value& a) { return e.evalCos(a); }, angles, unitResults, 0.05},
        {"tan", [](double x) { return std::tan(x); },
         [](const ValuePropagator& p, const Value& a) { return p.propTan(a); },
         [](const ValueEvaluator& e, const Value& a) { return e.evalTan(a); }, angles, anyResults, 0.05},
        {"asin", [](double x) { return std::asin(x); },
         [](const ValuePropagator& p, const Value& a) { return p.propAsin(a); },
         [](const ValueEvaluator& e, const Value& a) { return e.evalAsin(a); }, units, angleResults, 0.05},
        {"acos", [](double x) { return std::acos(x); },
         [](const ValuePropagator& p, const Value& a) { return p.propAcos(a); },
         [](const ValueEvaluator& e, const Value& a) { return e.evalAcos(a); }, units, angleResults, 0.05},
        {"atan", [](double x) { return std::atan(x); },
         [](const ValuePropagator& p, const Value& a) { return p.propAtan(a); },
         [](const ValueEvaluator& e, const Value& a) { return e.evalAtan(a); }, angles, angleResults, 0.05},
    };
    for (const FunctionCase& c : cases) {
        expectFunctionSound(c);
    }
}

// r = a ^ b over small grids of bases and exponents, negative bases and fractional exponents included.
TEST(FunctionPropagation, PowerKeepsEverySolutionOfBaseAndExponent) {
    // Negative, zero, fractional and ranged exponents against bases over [-3, 3] with step 1, so
    // sign changes, reciprocals and roots are all exercised.
    const std::vector<Interval> exponents = {{-3, -3}, {-2, -2},   {-1, -1},   {0, 0},  {1, 1}, {2, 2},  {3, 3},
                                             {4, 4},   {0.5, 0.5}, {1.5, 1.5}, {-1, 1}, {1, 3}, {-2, -1}};
    const std::vector<Interval> bases = spans(-3.0, 3.0, 1.0);
    const std::vector<Interval> results = {{-5, -1},
                                           {0, 0},
                                           {1, 1},
                                           {0, 4},
                                           {4, 4},
                                           {1, 9},
                                           {-1, 2},
                                           {8, 30},
                                           {0.25, 1},
                                           {-27, -8},
                                           Interval::MaximalInterval};
    for (const Interval& exponent : exponents) {
        for (const Interval& base : bases) {
            // Maximal start so the image reflects the evaluation alone; it must hold every finite
            // sampled power.
            const IntervalValue image(Interval::MaximalInterval, nullptr, true);
            ASSERT_TRUE(ValueEvaluator(image).evalExponentiate(IntervalValue(base, nullptr, false),
                                                               IntervalValue(exponent, nullptr, false)));
            for (const Interval& result : results) {
                const IntervalValue r(result, nullptr, true);
                const IntervalValue a(base, nullptr, true);
                const IntervalValue b(exponent, nullptr, true);
                // Fresh base, exponent and result for each result interval, since propagation
                // narrows all three.
                const bool success = ValuePropagator(r).propExponentiate(a, b);
                for (double u : grid(base, 0.5)) {
                    for (double e : grid(exponent, 0.5)) {
                        // std::pow gives NaN for a negative base with a non-integer exponent, such
                        // as pow(-2, 0.5), and infinity for pow(0, -1); both are skipped by the
                        // isfinite check.
                        const double y = std::pow(u, e);
                        if (!std::isfinite(y)) {
                            continue;
                        }
                        // Checked before the result filter, so every finite power counts against
                        // the image.
                        ASSERT_TRUE(image.getInterval().contains(y, 1e-9)) << u << "^" << e << " outside the image";
                        if (!result.contains(y, 1e-9)) {
                            continue;
                        }
                        ASSERT_TRUE(success) << "lost " << u << "^" << e << " = " << y;
                        ASSERT_TRUE(a.getInterval().contains(u, 1e-9) && b.getInterval().contains(e, 1e-9) &&
                                    r.getInterval().contains(y, 1e-9))
                            << "removed " << u << "^" << e << " = " << y << " for [" << result.lower << ","
                            << result.upper << "]";
                    }
                }
            }
        }
    }
}

} // namespace

/*
 * Unit tests for the value types and their text parser. Boolean, real, interval and enumeration
 * values are built directly or through ValueCreator. They are checked for parsing and its error
 * messages, for three-way equality (certainly equal, certainly different, or neither) and for
 * noise-based consistency scores. Further checks cover narrowing by intersection, setters on
 * settable and constant values, advancing by a derivative, cross-kind assignment, ordering and
 * printing. Enumeration tests use a fixture that registers a three-element domain with the name
 * service in SetUp and destroys the service in TearDown.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "model/NameService.h"
#include "values/BooleanValue.h"
#include "values/EnumerationValue.h"
#include "values/IntervalValue.h"
#include "values/RealValue.h"
#include "values/ValueCreator.h"

using namespace VexoValue;
using VexoSystemModel::NameService;
using VexoUtilities::Interval;

namespace {

// Renders a value through its stream operator so tests can compare printed forms as strings.
std::string text(const Value& value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// A domain "Dom" with elements a, b, c, named in the process-wide name service.
class EnumerationFixture : public ::testing::Test {
protected:
    // Allocates the three elements first, because the domain is built from the pointer range over
    // all three slots; each element is then registered under its qualified name.
    void SetUp() override {
        for (auto& element : elements) {
            element = new EnumerationDomainElement();
        }
        domain = std::make_unique<EnumerationDomain>(ElementSet(elements, elements + 3));
        NameService& names = NameService::getInstance();
        names.nameDomain("Dom", *domain);
        const char* const suffixes[] = {"a", "b", "c"};
        for (int i = 0; i < 3; ++i) {
            names.nameEnumerationDomainElement(std::string("Dom.") + suffixes[i], *elements[i]);
        }
    }
    // Destroys the process-wide name service after every test so the names registered here do not
    // carry into the next test.
    void TearDown() override { NameService::destroy(); }

    // Builds a value from element indexes (0 for a, 1 for b, 2 for c); settable defaults to true,
    // and passing false gives a constant.
    EnumerationValue valueOf(std::initializer_list<int> indexes, bool settable = true) const {
        ElementSet set;
        for (int i : indexes) {
            set.insert(elements[i]);
        }
        return EnumerationValue(*domain, set, settable);
    }

    const EnumerationDomainElement* elements[3] = {};
    std::unique_ptr<EnumerationDomain> domain;
};

TEST(ValueCreation, AcceptsExactTextAndRejectsTheRestWithItsMessage) {
    // Upper-case TRUE and mixed-case False both parse, and the value created from text is
    // settable.
    std::unique_ptr<BooleanValue> yes(ValueCreator::createBooleanValue("TRUE"));
    EXPECT_TRUE(yes->getBooleanValue().isTrue());
    EXPECT_TRUE(yes->isSettable());
    std::unique_ptr<Value> no(ValueCreator::createValue("False", BOOLEAN, nullptr));
    EXPECT_EQ("False", text(*no));
    // Real text accepts exponent notation: 1e3 gives 1000.
    std::unique_ptr<RealValue> real(ValueCreator::createRealValue("1e3", nullptr));
    EXPECT_EQ(1000, real->getMagnitude());
    // A bare number parses as the point interval [3,3]; spaces inside the brackets are allowed and
    // printing drops them.
    std::unique_ptr<IntervalValue> point(ValueCreator::createIntervalValue("3", nullptr));
    EXPECT_EQ(Interval(3, 3), point->getInterval());
    std::unique_ptr<IntervalValue> spaced(ValueCreator::createIntervalValue("[ 1 , 2 ]", nullptr));
    EXPECT_EQ("[1,2]", text(*spaced));
    // Bounds are kept in the order written: [2,1] is not swapped, so the lower bound stays 2.
    std::unique_ptr<IntervalValue> reversed(ValueCreator::createIntervalValue("[2,1]", nullptr));
    EXPECT_EQ(2, reversed->getInterval().lower);

    // Each pair is a domain type and a text that must be rejected: surrounding spaces, empty text,
    // a missing or trailing bracket, nan, inf and hexadecimal; messages holds the expected error
    // at the same index.
    const std::pair<DomainType, const char*> rejected[] = {{BOOLEAN, " true"}, {REAL, "5 "},         {REAL, ""},
                                                           {INTERVAL, "[1,2"}, {INTERVAL, "[1,2]x"}, {REAL, "nan"},
                                                           {INTERVAL, "inf"},  {REAL, "0x10"}};
    const char* const messages[] = {"Invalid Boolean Value String: ' true'",   "Invalid Real Value String: '5 '",
                                    "Invalid Real Value String: ''",           "Invalid Interval Value String: '[1,2'",
                                    "Invalid Interval Value String: '[1,2]x'", "Invalid Real Value String: 'nan'",
                                    "Invalid Interval Value String: 'inf'",    "Invalid Real Value String: '0x10'"};
    // If creation unexpectedly succeeds, the value is deleted and the test fails naming the text;
    // otherwise the runtime_error message must match exactly, quoting the input.
    for (int i = 0; i < 8; ++i) {
        try {
            delete ValueCreator::createValue(rejected[i].second, rejected[i].first, nullptr);
            ADD_FAILURE() << rejected[i].second;
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(messages[i], error.what());
        }
    }
    // A domain type outside the known ones yields nullptr rather than an exception.
    EXPECT_EQ(nullptr, ValueCreator::createValue("1", static_cast<DomainType>(7), nullptr));
}

TEST_F(EnumerationFixture, CreatesElementsByUnqualifiedNameAndPrintsThemQualified) {
    // Creation takes the unqualified name b, while printing shows the qualified Dom.b inside
    // brackets, each element followed by a space.
    std::unique_ptr<EnumerationValue> b(ValueCreator::createEnumerationValue("b", *domain));
    EXPECT_EQ(1u, b->valueCount());
    EXPECT_EQ(elements[1], b->anElement());
    EXPECT_EQ("[Dom.b ]", text(*b));
    EXPECT_EQ("[Dom.a Dom.b Dom.c ]", text(EnumerationValue(*domain, true)));
    // The flag passed to toString chooses bare or qualified names, joined by single spaces with
    // none trailing.
    EXPECT_EQ("a b c", toString(domain->getElements(), false));
    EXPECT_EQ("Dom.a Dom.b Dom.c", toString(domain->getElements(), true));
    // An unknown name throws, and the message names both the text and the domain.
    try {
        delete ValueCreator::createEnumerationValue("d", *domain);
        ADD_FAILURE();
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ("'d' is not in enumeration domain 'Dom'", error.what());
    }
}

TEST_F(EnumerationFixture, ThreeWayComparisonOfSets) {
    // == means certainly equal, so it holds for one identical singleton but not for two equal
    // two-element sets; != means certainly different, which needs disjoint sets, so {a,b} against
    // {b,c} is not different.
    EXPECT_TRUE(valueOf({0}) == valueOf({0}));
    EXPECT_FALSE(valueOf({0, 1}) == valueOf({0, 1}));
    EXPECT_FALSE(valueOf({0, 1}) != valueOf({1, 2}));
    EXPECT_TRUE(valueOf({0}) != valueOf({1, 2}));
    // Disjoint sets score 0.0 and overlapping sets 1.0 under the noise arguments used here.
    EXPECT_EQ(0.0, valueOf({0}).compare(valueOf({1}), VexoParameters::PERCENTAGE_NOISE, 0.5));
    EXPECT_EQ(1.0, valueOf({0, 1}).compare(valueOf({1}), VexoParameters::CONSTANT_NOISE, 0));
}

TEST_F(EnumerationFixture, NarrowingFailsOnEmptyAndRecyclesArrays) {
    // The pool count is read once this value exists, so the later check counts only arrays
    // released by the steps in between.
    const EnumerationValue value = valueOf({0, 1});
    const std::size_t pooled = domain->pooledArrayCount();
    // Intersecting {a,b} with {b,c} leaves {b}, returns true and marks the value changed.
    EXPECT_TRUE(value.intersectValue(valueOf({1, 2}).getElements()));
    EXPECT_EQ(ElementSet{elements[1]}, value.getElementSet());
    EXPECT_TRUE(value.isChanged());
    // Intersecting {b} with {a} leaves nothing: the call returns false and the value is empty.
    EXPECT_FALSE(value.intersectValue(valueOf({0}).getElements()));
    EXPECT_EQ(0u, value.valueCount());
    EXPECT_EQ(pooled + 2, domain->pooledArrayCount());

    // A constant answers narrowing with true but keeps its element: intersecting {a} with {c}
    // still leaves a.
    const EnumerationValue constant = valueOf({0}, false);
    EXPECT_TRUE(constant.intersectValue(valueOf({2}).getElements()));
    EXPECT_EQ(elements[0], constant.anElement());

    const EnumerationValue sum(*domain, true);
    // Starting from the full set, addValue stores {a,c} from its two arguments.
    EXPECT_TRUE(sum.addValue(valueOf({0}).getElements(), valueOf({2}).getElements()));
    EXPECT_EQ((ElementSet{elements[0], elements[2]}), sum.getElementSet());
    // unassignmentOperator removes the given element c, leaving {a}.
    EXPECT_TRUE(sum.unassignmentOperator(valueOf({2})));
    EXPECT_EQ(ElementSet{elements[0]}, sum.getElementSet());

    domain->drainPool();
    EXPECT_EQ(0u, domain->pooledArrayCount());
}

TEST_F(EnumerationFixture, InitializeRestoresAllElementsAndClearsNothingOnConstants) {
    const EnumerationValue value = valueOf({2});
    // On a settable value initialize restores all three elements and clears the changed flag; on a
    // constant it leaves the single element.
    value.initialize();
    EXPECT_EQ(3u, value.valueCount());
    EXPECT_FALSE(value.isChanged());
    const EnumerationValue constant = valueOf({2}, false);
    constant.initialize();
    EXPECT_EQ(1u, constant.valueCount());
    // The clone keeps the constant's non-settable flag and, holding the same single element, is
    // certainly equal to it.
    std::unique_ptr<Value> copy(constant.clone());
    EXPECT_FALSE(copy->isSettable());
    EXPECT_TRUE(*copy == constant);
}

TEST(RealComparison, NoiseModelsDecideConsistency) {
    struct Case {
        double mine;
        double theirs;
        VexoParameters::NoiseType noise;
        double threshold;
        double expected;
    };
    // With percentage noise a difference of 4 passes at 0.05 but 6 fails, and 0 against 5 passes
    // only at threshold 1.0; with constant noise a difference of 0.3 passes at 0.3 and fails at
    // 0.29; an unrecognised noise type scores 1.0 even for 10 against 99.
    const Case cases[] = {
        {0, 0, VexoParameters::PERCENTAGE_NOISE, 0, 1.0},
        {0, 5, VexoParameters::PERCENTAGE_NOISE, 0.99, 0.0},
        {0, 5, VexoParameters::PERCENTAGE_NOISE, 1.0, 1.0},
        {100, 104, VexoParameters::PERCENTAGE_NOISE, 0.05, 1.0},
        {100, 106, VexoParameters::PERCENTAGE_NOISE, 0.05, 0.0},
        {10, 10.3, VexoParameters::CONSTANT_NOISE, 0.3, 1.0},
        {10, 10.3, VexoParameters::CONSTANT_NOISE, 0.29, 0.0},
        {10, 99, static_cast<VexoParameters::NoiseType>(5), 0, 1.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected,
                  RealValue(c.mine, nullptr, true).compare(RealValue(c.theirs, nullptr, true), c.noise, c.threshold))
            << c.mine << " vs " << c.theirs;
    }
}

TEST(NumericComparison, UnknownIsConsistentAndIntervalsMayTouch) {
    // A real built from nullptr alone is unknown and scores consistent with reals and intervals in
    // either direction.
    const RealValue unknown(nullptr);
    const RealValue five(5, nullptr, true);
    const IntervalValue unit(Interval(0, 1), nullptr, true);
    for (auto noise : {VexoParameters::PERCENTAGE_NOISE, VexoParameters::CONSTANT_NOISE}) {
        EXPECT_EQ(1.0, unknown.compare(five, noise, 0));
        EXPECT_EQ(1.0, unknown.compare(unit, noise, 0));
        EXPECT_EQ(1.0, unit.compare(unknown, noise, 0));
        // 5 lies outside [0,1] and scores 0.0; [0,1] and [1,2] touch at 1 and score 1.0, while a
        // gap of 2e-8 scores 0.0, as does an interval against a Boolean.
        EXPECT_EQ(0.0, five.compare(unit, noise, 0));
        EXPECT_EQ(1.0, unit.compare(IntervalValue(Interval(1, 2), nullptr, true), noise, 0));
        EXPECT_EQ(0.0, unit.compare(IntervalValue(Interval(1 + 2e-8, 2), nullptr, true), noise, 0));
        EXPECT_EQ(0.0, unit.compare(BooleanValue(true, true), noise, 0));
    }
}

TEST(NumericComparison, DefinitelyEqualAndDefinitelyDifferent) {
    const RealValue two(2, nullptr, true);
    const RealValue almostTwo(2 + 5e-9, nullptr, true);
    const RealValue three(3, nullptr, true);
    const RealValue unknown(nullptr);
    const IntervalValue pointTwo(Interval(2, 2), nullptr, true);
    const IntervalValue wide(Interval(1, 4), nullptr, true);
    struct Case {
        const Value& a;
        const Value& b;
        bool equal;
        bool different;
    };
    // A gap of 5e-9 still counts as certainly equal; a point interval equals its real, a wide
    // interval containing the other value is neither, and only non-overlapping values such as
    // [1,4] against 9 are different.
    const Case cases[] = {
        {two, almostTwo, true, false},  {two, three, false, true},
        {two, unknown, false, false},   {two, pointTwo, true, false},
        {pointTwo, two, true, false},   {two, wide, false, false},
        {wide, two, false, false},      {wide, RealValue(9, nullptr, true), false, true},
        {wide, pointTwo, false, false}, {pointTwo, IntervalValue(Interval(3, 5), nullptr, true), false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.equal, c.a == c.b) << text(c.a) << " = " << text(c.b);
        EXPECT_EQ(c.different, c.a != c.b) << text(c.a) << " != " << text(c.b);
    }
    // Through RealValue's operator an unknown is not equal even to itself, yet the same object
    // compared as a Value is equal.
    EXPECT_FALSE(unknown == unknown);
    EXPECT_TRUE(static_cast<const Value&>(unknown) == unknown);
}

TEST(NumericNarrowing, IntersectsOrFailsWithoutChange) {
    const IntervalValue unit(Interval(0, 1), nullptr, true);
    // A disjoint interval makes the intersection fail and leaves both the interval and the changed
    // flag untouched.
    EXPECT_FALSE(unit.intersectValue(Interval(2, 3)));
    EXPECT_EQ(Interval(0, 1), unit.getInterval());
    EXPECT_FALSE(unit.isChanged());
    // Touching at 1 still intersects, narrowing to the point [1,1] and marking a change.
    EXPECT_TRUE(unit.intersectValue(Interval(1, 2)));
    EXPECT_EQ(Interval(1, 1), unit.getInterval());
    EXPECT_TRUE(unit.isChanged());

    const RealValue unknown(nullptr);
    // An unknown real stays unknown under a wide interval but becomes known once the interval is
    // the single point 4.
    EXPECT_TRUE(unknown.intersectValue(Interval(0, 10)));
    EXPECT_FALSE(unknown.isKnown());
    EXPECT_TRUE(unknown.intersectValue(Interval(4, 4)));
    EXPECT_EQ(4, unknown.getMagnitude());

    const RealValue five(5, nullptr, true);
    // A known real inside the interval keeps its magnitude; outside it the intersection fails and
    // the magnitude stays 5.
    EXPECT_TRUE(five.intersectValue(Interval(0, 10)));
    EXPECT_TRUE(five.isKnown());
    EXPECT_EQ(5, five.getMagnitude());
    EXPECT_FALSE(five.intersectValue(Interval(6, 7)));
    EXPECT_EQ(5, five.getMagnitude());
}

TEST(ConstantValues, IgnoreEverySetterButStillAnswerNarrowing) {
    const RealValue real(5, nullptr, false);
    const IntervalValue interval(Interval(0, 1), nullptr, false);
    const BooleanValue boolean(true, false);
    // Every setter, initialize and advanceValue on these constants leaves their contents as they
    // were.
    real.setRealValue(true, 0);
    real.setMagnitude(7);
    real.initialize();
    real.advanceValue(RealValue(1, nullptr, true), 1);
    interval.setIntervalValue(Interval(3, 4));
    interval.initialize();
    boolean.setBooleanValue(VexoUtilities::B3_FALSE);
    boolean.initialize();
    EXPECT_EQ(5, real.getMagnitude());
    EXPECT_TRUE(real.isKnown());
    EXPECT_EQ(Interval(0, 1), interval.getInterval());
    EXPECT_TRUE(boolean.getBooleanValue().isTrue());
    // Narrowing a constant reports success even when the interval excludes its value.
    EXPECT_TRUE(real.intersectValue(Interval(8, 9)));
    EXPECT_TRUE(boolean.intersectValue(VexoUtilities::B3_FALSE));
    for (const Value* value : {static_cast<const Value*>(&real), static_cast<const Value*>(&interval),
                               static_cast<const Value*>(&boolean)}) {
        // setChanged(true) is ignored too: a constant never reports a change, and its invariant
        // still holds.
        value->setChanged(true);
        EXPECT_FALSE(value->isChanged());
        EXPECT_TRUE(value->invariant());
    }
}

TEST(RealSetters, MagnitudeWithinToleranceIsStoredButNoChange) {
    const RealValue half(0.5, nullptr, true);
    // A new magnitude within 5e-9 of the old one is stored but not counted as a change, and the
    // interval follows it as a point.
    half.setMagnitude(0.5 + 5e-9);
    EXPECT_EQ(0.5 + 5e-9, half.getMagnitude());
    EXPECT_FALSE(half.isChanged());

    const RealValue zero(0, nullptr, true);
    zero.setMagnitude(5e-9);
    EXPECT_EQ(5e-9, zero.getMagnitude());
    EXPECT_EQ(Interval(5e-9, 5e-9), zero.getInterval());
    EXPECT_FALSE(zero.isChanged());

    // Going unknown is a change and widens the interval to the maximal one.
    zero.setUnknown(true);
    EXPECT_TRUE(zero.isChanged());
    EXPECT_EQ(Interval::MaximalInterval, zero.getInterval());
    EXPECT_TRUE(zero.invariant());

    const RealValue widened(1, nullptr, true);
    // Setting a non-point interval on a known real makes it unknown.
    widened.setIntervalValue(Interval(1, 2));
    EXPECT_FALSE(widened.isKnown());
    EXPECT_TRUE(widened.invariant());
}

// Going unknown keeps the magnitude; coming back to it must not leave the interval at [0, 0].
TEST(RealSetters, BecomingKnownAgainAtTheKeptMagnitudeRestoresItsPoint) {
    const RealValue viaSetRealValue(5, nullptr, true);
    viaSetRealValue.setUnknown(true);
    viaSetRealValue.setRealValue(false, 5);
    const RealValue viaSetUnknown(5, nullptr, true);
    viaSetUnknown.setUnknown(true);
    viaSetUnknown.setUnknown(false);
    for (const RealValue* value : {&viaSetRealValue, &viaSetUnknown}) {
        EXPECT_TRUE(value->isKnown());
        EXPECT_EQ(5, value->getMagnitude());
        EXPECT_EQ(Interval(5, 5), value->getInterval());
        // Failing against [-1,1] shows the interval is [5,5] again, not [0,0], which would
        // intersect it.
        EXPECT_FALSE(value->intersectValue(Interval(-1, 1)));
    }
}

TEST(Advancing, IntegratesByTheDerivative) {
    const RealValue two(2, nullptr, true);
    // Advancing adds derivative times step: 2 + 3 times 0.5 gives 3.5; an unknown derivative then
    // makes the value unknown.
    two.advanceValue(RealValue(3, nullptr, true), 0.5);
    EXPECT_EQ(3.5, two.getMagnitude());
    two.advanceValue(RealValue(nullptr), 0.5);
    EXPECT_FALSE(two.isKnown());

    const IntervalValue range(Interval(0, 1), nullptr, true);
    // Intervals advance bound by bound: [0,1] plus [-1,2] times 2 gives [-2,5]; an unknown
    // derivative widens to the maximal interval.
    range.advanceValue(IntervalValue(Interval(-1, 2), nullptr, true), 2);
    EXPECT_EQ(Interval(-2, 5), range.getInterval());
    range.advanceValue(RealValue(nullptr), 1);
    EXPECT_EQ(Interval::MaximalInterval, range.getInterval());
    EXPECT_TRUE(range.invariant());
}

TEST(Assignment, CopiesContentAndJustificationAcrossKinds) {
    const IntervalValue target(Interval(0, 1), nullptr, true);
    target = RealValue(4, nullptr, true);
    EXPECT_EQ(Interval(4, 4), target.getInterval());
    // An unknown real has no magnitude to hand over: the interval goes back to no knowledge.
    target = RealValue(nullptr);
    EXPECT_EQ(Interval::MaximalInterval, target.getInterval());

    const RealValue real(nullptr);
    // An interval assigned to a real hands over its lower bound, 2, and a Boolean assigned
    // afterwards leaves it at 2.
    real = IntervalValue(Interval(2, 3), nullptr, true);
    EXPECT_EQ(2, real.getMagnitude());
    real = BooleanValue(true, true);
    EXPECT_EQ(2, real.getMagnitude());

    const BooleanValue unknown;
    unknown = BooleanValue(false, false);
    EXPECT_TRUE(unknown.getBooleanValue().isFalse());
    // Clones keep settability: the constant false stays non-settable, while a default, unknown
    // Boolean is settable.
    std::unique_ptr<Value> clone(BooleanValue(false, false).clone());
    EXPECT_FALSE(clone->isSettable());
    std::unique_ptr<Value> unknownClone(BooleanValue().clone());
    EXPECT_TRUE(unknownClone->isSettable());
}

TEST(Ordering, CertainComparisonsOnIntervals) {
    const IntervalValue low(Interval(0, 1), nullptr, true);
    const IntervalValue high(Interval(1, 2), nullptr, true);
    const IntervalValue empty(Interval(3, 2), nullptr, true);
    // [0,1] <= [1,2] holds, but < fails because both contain 1.
    EXPECT_TRUE(low <= high);
    EXPECT_FALSE(low < high);
    EXPECT_TRUE(high >= low);
    EXPECT_FALSE(high > low);
    // [3,2] has its lower bound above its upper: it is >= itself, yet it is not > [0,1], and [0,1]
    // <= it fails.
    EXPECT_TRUE(empty >= empty);
    EXPECT_FALSE(empty > low);
    EXPECT_FALSE(low <= empty);
    EXPECT_TRUE(RealValue(1, nullptr, true) < RealValue(2, nullptr, true));
}

TEST(Printing, ValuesWriteTheirTextForms) {
    // Unknown Booleans and reals print Unknown; reals print without trailing zeros and intervals
    // as [lower,upper] without spaces.
    EXPECT_EQ("Unknown", text(BooleanValue()));
    EXPECT_EQ("True", text(BooleanValue(true, true)));
    EXPECT_EQ("Unknown", text(RealValue(nullptr)));
    EXPECT_EQ("2.5", text(RealValue(2.5, nullptr, true)));
    EXPECT_EQ("[-1,2.5]", text(IntervalValue(Interval(-1, 2.5), nullptr, true)));
}

} // namespace

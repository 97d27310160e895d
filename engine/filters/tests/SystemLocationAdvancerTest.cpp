/*
 * Exercises SystemLocationAdvancer, which chooses each component's next location from guarded,
 * weighted transitions. It keeps one shared object per distinct combination of locations, records
 * the resets of the transitions it takes, and draws autonomous values. The fixture gives component
 * A three locations and B two, creates g, and builds the advancer over the model's autonomous
 * partition and the bindings before any test adds transitions. Deterministic cases rely on
 * FIRST_ENABLED or on probability 1. SampledSuccessorTest predicts sampled rounds by replaying the
 * std::rand sequence from a chosen seed, then reseeding so the advancer draws the same numbers.
 */
#include <cstdlib>
#include <vector>

#include "filters/SystemLocationAdvancer.h"
#include "filters/tests/AdvancerFixture.h"
#include "model/Component.h"
#include "model/Location.h"
#include "model/Transition.h"
#include "values/ConstantOperandNode.h"
#include "values/OperatorNode.h"
#include "values/Sampling.h"
#include "values/VariableOperandNode.h"

using VexoFilters_Impl::SystemLocationAdvancer;
using VexoParameters::TransitionType;
using VexoSystemModel::Location;
using VexoSystemModel::SystemLocation;
using VexoSystemModel::Transition;
using VexoValue::BooleanValue;
using VexoValue::RealValue;

namespace {

using Code = VexoExpressionTreeNodes_Impl::OperatorCode;
using Node = VexoExpressionTreeNodes::ExpressionNode;

// Loops run the same expectations under every transition type.
constexpr TransitionType ALL_TYPES[] = {VexoParameters::FIRST_ENABLED, VexoParameters::RANDOM_SAMPLE,
                                        VexoParameters::MOST_FREQUENT_SAMPLE};
// Sampling rounds per advance in the sampled tests.
constexpr unsigned long SAMPLES = 10;

// Component A with locations a0, a1, a2 and component B with b0, b1; g is a real variable that
// guards may read.
class SystemLocationAdvancerTest : public AdvancerFixture {
protected:
    // Component indices 0 and 1 make entry 0 of every SystemLocation belong to A. The advancer is
    // made last, once the locations and g exist.
    SystemLocationAdvancerTest() {
        const VexoSystemModel::Component* first = factory->createComponent(0, nullptr);
        const VexoSystemModel::Component* second = factory->createComponent(1, nullptr);
        for (int i = 0; i < 3; ++i) {
            a.push_back(factory->createLocation(*first));
        }
        for (int i = 0; i < 2; ++i) {
            b.push_back(factory->createLocation(*second));
        }
        g = factory->createRealVariable(false, nullptr);
        advancer = makeAdvancer();
    }

    // Tests that depend on the order in which combinations were first interned use a fresh
    // advancer from here rather than the shared one.
    std::unique_ptr<SystemLocationAdvancer> makeAdvancer() const {
        return std::make_unique<SystemLocationAdvancer>(model->getVariablePartition().autonomous, bindings());
    }

    static Node* var(const Variable& variable) { return new VexoExpressionTreeNodes::VariableOperandNode(variable); }
    static Node* constant(double magnitude) { return new VexoExpressionTreeNodes::ConstantOperandNode(magnitude); }
    static Node* op(Code code, Node* left, Node* right) {
        return new VexoExpressionTreeNodes::OperatorNode(code, left, right, false);
    }
    // A guard that reads no variable and always holds.
    static Node* always() { return op(VexoExpressionTreeNodes_Impl::GT, constant(1), constant(0)); }

    // Tests ignore the returned transition; creating it through the factory is what puts it before
    // the advancer.
    const Transition* transition(const Location* from, const Location* to, double probability, Node* guard,
                                 const Transition::ResetMap& resets = {}) const {
        return factory->createTransition(*from, *to, probability, resets,
                                         factory->createConstraint(guard, true, nullptr, false));
    }

    // Entries follow component order, A then B; a null entry leaves B without a location.
    SystemLocation at(const Location* inA, const Location* inB) const {
        std::vector<const Location*> locations{inA, inB};
        return SystemLocation(locations.data(), *model);
    }
    HybridState stateAt(const Location* inA, const Location* inB) const { return makeState({inA, inB}, {}); }
    const Location* locationOfA(const SystemLocation& locations) const { return locations.getLocations()[0]; }

    std::vector<const Location*> a;
    std::vector<const Location*> b;
    const Variable* g = nullptr;
    std::unique_ptr<SystemLocationAdvancer> advancer;
};

TEST_F(SystemLocationAdvancerTest, EqualCombinationsShareOneInternedObject) {
    SystemLocation source = at(a[0], b[0]);
    const SystemLocation& interned = advancer->getReferenceSystemLocation(source);
    EXPECT_EQ(&advancer->getReferenceSystemLocation(at(a[0], b[0])), &interned);
    // The interned object is separate from the argument it was looked up with.
    EXPECT_NE(&interned, &source);
    EXPECT_NE(&advancer->getReferenceSystemLocation(at(a[1], b[0])), &interned);
    // A null location for B makes a different combination from (a0, b0).
    EXPECT_NE(&advancer->getReferenceSystemLocation(at(a[0], nullptr)), &interned);
    // Changing the source after interning leaves the interned combination at a0, so interning
    // keeps its own copy of the locations.
    source.setLocation(a[0]->getComponent(), *a[2]);
    EXPECT_EQ(locationOfA(interned), a[0]);
    EXPECT_EQ(&advancer->getReferenceSystemLocation(at(a[0], b[0])), &interned);
}

// a0 -> a1 when g > 0 (probability 0.1), a0 -> a2 when g > 5, a0 -> a1 when g > 7 (also 1, listed
// later); b0 -> b1 always. Of the enabled transitions the most probable, first listed, is taken.
TEST_F(SystemLocationAdvancerTest, FirstEnabledTakesTheMostProbableTransitionWhoseGuardHolds) {
    transition(a[0], a[1], 0.1, op(VexoExpressionTreeNodes_Impl::GT, var(*g), constant(0)));
    transition(a[0], a[2], 1.0, op(VexoExpressionTreeNodes_Impl::GT, var(*g), constant(5)));
    transition(a[0], a[1], 1.0, op(VexoExpressionTreeNodes_Impl::GT, var(*g), constant(7)));
    transition(b[0], b[1], 1.0, always());
    const struct {
        double g;
        const Location* expectedA;
    } cases[] = {{10.0, a[2]}, {6.0, a[2]}, {3.0, a[1]}, {-1.0, a[0]}};
    for (const auto& c : cases) {
        // g is bound before the state is made so the state takes this value; the later -100
        // changes only the bindings.
        setReal(*g, c.g);
        // With B at b0, its always-true transition moves it to b1; with no location, B must stay
        // null.
        for (const Location* inB : {b[0], static_cast<const Location*>(nullptr)}) {
            HybridState state = stateAt(a[0], inB);
            // The state's autonomous values decide, not what the bindings held before.
            setReal(*g, -100.0);
            // nextSystemLocation leaves the state untouched, so every repeat starts from a0 and
            // must give the same answer.
            for (int repeat = 0; repeat < 20; ++repeat) {
                const SystemLocation& next = advancer->nextSystemLocation(state, VexoParameters::FIRST_ENABLED, 1);
                EXPECT_EQ(locationOfA(next), c.expectedA) << c.g;
                EXPECT_EQ(next.getLocations()[1], inB == nullptr ? nullptr : b[1]);
            }
        }
    }
}

TEST_F(SystemLocationAdvancerTest, AdvanceRecordsTheInternedChoiceWhileNextOnlyReturnsIt) {
    transition(a[0], a[1], 1.0, always());
    HybridState state = stateAt(a[0], b[0]);
    const SystemLocation& next = advancer->nextSystemLocation(state, VexoParameters::FIRST_ENABLED, 1);
    // The returned reference is the interned object for (a1, b0), the same one a direct lookup
    // yields.
    EXPECT_EQ(&next, &advancer->getReferenceSystemLocation(at(a[1], b[0])));
    EXPECT_EQ(locationOfA(state.getLocations()), a[0]);
    advancer->advanceSystemLocation(state, VexoParameters::FIRST_ENABLED, 1, false);
    EXPECT_EQ(locationOfA(state.getLocations()), a[1]);
    // B has no transition here, so it stays at b0.
    EXPECT_EQ(state.getLocations().getLocations()[1], b[0]);
}

// With probability 1 and no spread in the autonomous values every type takes the same path.
TEST_F(SystemLocationAdvancerTest, ResetsFollowTheTakenTransitionsAndDoNotReachTheNextAdvance) {
    const Variable& r = *factory->createRealVariable(false, nullptr);
    const Variable& s = *factory->createRealVariable(false, nullptr);
    const RealValue* seven = new RealValue(7, nullptr, false);
    const RealValue* nine = new RealValue(9, nullptr, false);
    const RealValue* three = new RealValue(3, nullptr, false);
    transition(a[0], a[1], 1.0, op(VexoExpressionTreeNodes_Impl::GT, var(*g), constant(5)), {{&r, seven}});
    transition(a[1], a[1], 1.0, op(VexoExpressionTreeNodes_Impl::GT, var(*g), constant(5)), {{&s, three}});
    transition(b[0], b[1], 1.0, op(VexoExpressionTreeNodes_Impl::GT, var(*g), constant(5)), {{&r, nine}});
    for (const TransitionType type : ALL_TYPES) {
        setReal(*g, 10.0);
        // g = 10 makes all three guards hold.
        HybridState fired = stateAt(a[0], b[0]);
        advancer->advanceSystemLocation(fired, type, SAMPLES, false);
        EXPECT_EQ(locationOfA(fired.getLocations()), a[1]) << type;
        // Both components reset r; the first component's assignment wins.
        EXPECT_EQ(advancer->getResetValues().size(), 1u) << type;
        EXPECT_EQ(advancer->getResetValues().getValue(r), seven) << type;

        // Now at (a1, b1), only the a1 self-loop fires. Its reset of s replaces the earlier set
        // instead of adding to it.
        advancer->advanceSystemLocation(fired, type, SAMPLES, false);
        EXPECT_EQ(locationOfA(fired.getLocations()), a[1]) << type;
        EXPECT_EQ(advancer->getResetValues().size(), 1u) << type;
        EXPECT_EQ(advancer->getResetValues().getValue(s), three) << type;

        // With g = 0 no guard holds, so A stays and no reset carries over from the previous
        // advance.
        setReal(*g, 0.0);
        HybridState quiet = stateAt(a[0], b[0]);
        advancer->advanceSystemLocation(quiet, type, SAMPLES, false);
        EXPECT_EQ(locationOfA(quiet.getLocations()), a[0]) << type;
        EXPECT_TRUE(advancer->getResetValues().empty()) << type;
    }
}

// Sampling rounds with no autonomous variable draw one uniform number each, for A's transition of
// probability 0.5; the generator is the standard one, so its sequence can be read ahead.
class SampledSuccessorTest : public SystemLocationAdvancerTest {
protected:
    SampledSuccessorTest() {
        reset = factory->createRealVariable(false, nullptr);
        resetValue = new RealValue(1, nullptr, false);
        // The transition resets `reset`, which lets the reset test tell which successor's resets
        // were kept.
        transition(a[0], a[1], PROBABILITY, always(), {{reset, resetValue}});
    }

    static constexpr double PROBABILITY = 0.5;

    // The next `count` uniform draws after seeding with `seed`.
    static std::vector<double> drawsAfter(unsigned seed, unsigned long count) {
        VexoUtilities::resetSampling();
        std::srand(seed);
        std::vector<double> draws;
        for (unsigned long i = 0; i < count; ++i) {
            draws.push_back(std::rand() / 2147483647.0);
        }
        VexoUtilities::resetSampling();
        std::srand(seed);
        return draws;
    }
    // A draw equal to the probability counts as fired; for example, draws 0.3, 0.5 and 0.8 give 2.
    static unsigned long firedAmong(const std::vector<double>& draws, unsigned long rounds) {
        unsigned long fired = 0;
        for (unsigned long i = 0; i < rounds; ++i) {
            fired += draws[i] <= PROBABILITY ? 1 : 0;
        }
        return fired;
    }
    // Fixes the tally order: a0 before a1, or the reverse.
    void internInOrder(SystemLocationAdvancer& target, bool a0First) const {
        target.getReferenceSystemLocation(at(a0First ? a[0] : a[1], b[0]));
        target.getReferenceSystemLocation(at(a0First ? a[1] : a[0], b[0]));
    }
    // Tries seeds from 1 upward and returns the first whose first SAMPLES draws fire exactly
    // `wanted` times.
    unsigned seedWithFired(unsigned long wanted) const {
        for (unsigned seed = 1;; ++seed) {
            if (firedAmong(drawsAfter(seed, SAMPLES), SAMPLES) == wanted) {
                return seed;
            }
        }
    }

    const Variable* reset = nullptr;
    const RealValue* resetValue = nullptr;
};

TEST_F(SampledSuccessorTest, MostFrequentTieGoesToTheLaterTallyEntry) {
    // Five fired rounds out of ten tie a1 with a0.
    const unsigned seed = seedWithFired(SAMPLES / 2);
    for (const bool a0First : {true, false}) {
        // A fresh advancer is used so that the interning order set next is the first one it sees.
        std::unique_ptr<SystemLocationAdvancer> fresh = makeAdvancer();
        internInOrder(*fresh, a0First);
        // Only the reseeding matters here: the advancer then draws the same ten values the seed
        // was chosen by.
        drawsAfter(seed, 0);
        HybridState state = stateAt(a[0], b[0]);
        fresh->advanceSystemLocation(state, VexoParameters::MOST_FREQUENT_SAMPLE, SAMPLES, false);
        // The tie goes to whichever of a0 and a1 was interned second.
        EXPECT_EQ(locationOfA(state.getLocations()), a0First ? a[1] : a[0]);
    }
}

// Entry i is chosen for the draws r = floor(u * samples) with S(i-1) <= r < S(i), S the running
// sums of the counts: each successor in proportion to its count.
TEST_F(SampledSuccessorTest, RandomChoiceFollowsTheRunningSumsOfTheCounts) {
    internInOrder(*advancer, true);
    unsigned long chosenA1 = 0;
    for (unsigned seed = 1; seed <= 200; ++seed) {
        // Ten round draws, followed by one more that picks among the successors.
        const std::vector<double> draws = drawsAfter(seed, SAMPLES + 1);
        const unsigned long stayed = SAMPLES - firedAmong(draws, SAMPLES);
        // Worked case: with 6 rounds stayed, draw 0.55 gives r = 5 and a0, while 0.65 gives r = 6
        // and a1.
        const auto r = static_cast<unsigned long>(draws[SAMPLES] * SAMPLES);
        const Location* expected = r < stayed ? a[0] : a[1];
        HybridState state = stateAt(a[0], b[0]);
        advancer->advanceSystemLocation(state, VexoParameters::RANDOM_SAMPLE, SAMPLES, false);
        EXPECT_EQ(locationOfA(state.getLocations()), expected) << seed;
        chosenA1 += expected == a[1] ? 1 : 0;
    }
    // Over 200 seeds a1 should be chosen about half the time; the bounds allow a wide spread.
    EXPECT_GT(chosenA1, 60u);
    EXPECT_LT(chosenA1, 140u);
}

TEST_F(SampledSuccessorTest, OneSampleChoosesItsOnlySuccessor) {
    for (const TransitionType type : {VexoParameters::RANDOM_SAMPLE, VexoParameters::MOST_FREQUENT_SAMPLE}) {
        for (unsigned seed = 1; seed <= 20; ++seed) {
            // With one round, the only successor is wherever that round went, whatever the type.
            const Location* expected = firedAmong(drawsAfter(seed, 1), 1) == 1 ? a[1] : a[0];
            HybridState state = stateAt(a[0], b[0]);
            advancer->advanceSystemLocation(state, type, 1, false);
            EXPECT_EQ(locationOfA(state.getLocations()), expected) << type << " " << seed;
        }
    }
}

// Rounds that fired but lost the choice must not leave their resets behind.
TEST_F(SampledSuccessorTest, OnlyTheChosenSuccessorsResetsAreKept) {
    unsigned long lostRoundsThatFired = 0;
    for (const TransitionType type : {VexoParameters::RANDOM_SAMPLE, VexoParameters::MOST_FREQUENT_SAMPLE}) {
        for (unsigned seed = 1; seed <= 40; ++seed) {
            const unsigned long fired = firedAmong(drawsAfter(seed, SAMPLES), SAMPLES);
            HybridState state = stateAt(a[0], b[0]);
            advancer->advanceSystemLocation(state, type, SAMPLES, false);
            const bool movedOn = locationOfA(state.getLocations()) == a[1];
            // getValue gives null for a variable without a reset, which is the expectation when A
            // stayed.
            EXPECT_EQ(advancer->getResetValues().getValue(*reset), movedOn ? resetValue : nullptr) << type << seed;
            lostRoundsThatFired += !movedOn && fired > 0 ? 1 : 0;
        }
    }
    // Ensures the seeds include a case where some round fired but a0 was chosen, so the check
    // above really covered leftover resets.
    EXPECT_GT(lostRoundsThatFired, 0u);
}

TEST_F(SampledSuccessorTest, NoSampleKeepsEveryComponentWhereItIs) {
    for (const TransitionType type : {VexoParameters::RANDOM_SAMPLE, VexoParameters::MOST_FREQUENT_SAMPLE}) {
        HybridState state = stateAt(a[0], b[0]);
        // Zero rounds tally nothing, yet A must keep its location and no reset may appear.
        advancer->advanceSystemLocation(state, type, 0, false);
        EXPECT_EQ(locationOfA(state.getLocations()), a[0]);
        EXPECT_TRUE(advancer->getResetValues().empty());
    }
}

// Sampling perturbs known real values only: an unknown stays unknown, a Boolean keeps the state's
// value, and an input keeps its command.
TEST_F(SystemLocationAdvancerTest, SamplingDrawsOnlyAroundKnownRealValues) {
    const Variable& flag = *factory->createBooleanVariable(false);
    const Variable& input = *factory->createRealVariable(false, nullptr);
    input.makeInput();
    transition(a[0], a[1], 1.0, op(VexoExpressionTreeNodes_Impl::LT, var(*g), constant(5)));
    transition(
        b[0], b[1], 1.0,
        op(VexoExpressionTreeNodes_Impl::EQUAL, var(flag), new VexoExpressionTreeNodes::ConstantOperandNode(true)));
    transition(a[1], a[2], 1.0, op(VexoExpressionTreeNodes_Impl::GT, var(input), constant(5)));
    for (const TransitionType type : ALL_TYPES) {
        // g has no known value, so g < 5 must not hold and A must stay at a0.
        bindings().initialize(*g);
        setBoolean(flag, true);
        setReal(input, 0.0);
        HybridState state = stateAt(a[0], b[0]);
        HybridState atA1 = stateAt(a[1], b[1]);
        // flag was true when the state was made and is unknown in the bindings from here on; b0 ->
        // b1 firing shows that the state's Boolean is used.
        bindings().initialize(flag);
        // The input was 0 in the state but is 10 in the bindings; the move a1 -> a2 shows that the
        // bound command is used.
        setReal(input, 10.0);
        advancer->advanceSystemLocation(state, type, SAMPLES, false);
        EXPECT_EQ(locationOfA(state.getLocations()), a[0]) << type;
        EXPECT_EQ(state.getLocations().getLocations()[1], b[1]) << type;
        advancer->advanceSystemLocation(atA1, type, SAMPLES, false);
        EXPECT_EQ(locationOfA(atA1.getLocations()), a[2]) << type;
    }
}

TEST_F(SystemLocationAdvancerTest, DrawsWithoutSpreadAreTheKnownMagnitudesAndInstallOnlyThere) {
    const Variable& unknown = *factory->createRealVariable(false, nullptr);
    const Variable& input = *factory->createRealVariable(false, nullptr);
    const Variable& flag = *factory->createBooleanVariable(false);
    input.makeInput();
    for (const Variable* v : {g, &unknown, &input, &flag}) {
        // Rows of the drawn vector follow this order: g, unknown, input, flag.
        model->addAutonomousVariable(*v);
    }
    setReal(*g, 2.5);
    setReal(input, 4.0);
    setBoolean(flag, true);
    const HybridState state = stateAt(a[0], b[0]);
    const VexoMatrix::ColumnVector draw = advancer->sampleAutonomousValues(state);
    ASSERT_EQ(draw.rows(), 4u);
    EXPECT_EQ(draw(0, 0), 2.5);
    // The unknown variable's row holds 0.
    EXPECT_EQ(draw(1, 0), 0.0);
    EXPECT_EQ(draw(2, 0), 4.0);

    VexoMatrix::ColumnVector installed(4);
    installed.setAll(-1.0);
    // Installing -1 in every row changes only g: the unknown stays unknown, the input keeps 4 and
    // the Boolean stays true.
    advancer->installAutonomousValues(installed);
    EXPECT_EQ(asReal(bindings().get(*g)).getMagnitude(), -1.0);
    EXPECT_FALSE(asReal(bindings().get(unknown)).isKnown());
    EXPECT_EQ(asReal(bindings().get(input)).getMagnitude(), 4.0);
    EXPECT_TRUE(asBoolean(bindings().get(flag)).getBooleanValue().isTrue());
}

} // namespace

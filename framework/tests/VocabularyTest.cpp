/*
 * Checks the ordering, text form and copying of commands, faults and candidates, and of the sets
 * that hold them. Sets print their members inside braces, separated by commas, and print two
 * spaces when empty. The expected texts show which duplicates each set drops and which copy it
 * keeps.
 */
#include <zel/BoolValue.h>
#include <zel/CandidateSet.h>
#include <zel/CommandSet.h>
#include <zel/IntegerValue.h>
#include <zel/RealValue.h>
#include <zel/StringValue.h>

#include <gtest/gtest.h>

#include <sstream>

using namespace Zel;

namespace {

template <class T>
std::string textOf(const T& object) {
    std::ostringstream out;
    out << object;
    return out.str();
}

Fault faultWith(const std::string& component, const std::string& mode, const std::string& key, Value* value) {
    return Fault(component, mode, ValueMap{{key, value}});
}

FaultSet faults(std::initializer_list<Fault> list) { return FaultSet(list); }

} // namespace

// Commands order by identifier and then by value text, so X = 10 comes before X = 9. The two nines
// collapse into one, since neither is less than the other.
TEST(Command, SetKeepsOneIdentifierWithDifferentValuesInTextOrder) {
    IntegerValue ten(10), nine(9), otherNine(9);
    CommandSet set;
    set.insert(Command("X", &nine));
    set.insert(Command("X", &ten));
    set.insert(Command("X", &otherNine));
    set.insert(Command("A", &nine));
    EXPECT_EQ(textOf(set), "{ A = 9, X = 10, X = 9 }");
    EXPECT_EQ(textOf(CommandSet()), "{  }");
}

// The constructor copies the value, so its address differs from that of on. Copy and assignment
// still print after the original is gone, and self-assignment keeps the value.
TEST(Command, CopiesOwnTheirValues) {
    BoolValue on(true);
    auto original = std::make_unique<Command>("X", &on);
    EXPECT_NE(original->getValue(), &on);
    Command copy(*original);
    Command assigned("Y", &on);
    assigned = *original;
    assigned = assigned;
    original.reset();
    EXPECT_EQ(textOf(copy), "X = true");
    EXPECT_EQ(textOf(assigned), "X = true");
    EXPECT_TRUE(copy == assigned);
    EXPECT_FALSE(copy == Command("X", std::make_unique<IntegerValue>(1).get()));
}

// Faults compare by component and mode alone, so the second A = m is dropped. The one kept shows
// the parameter from the first insert.
TEST(Fault, SetKeepsTheFirstOfEqualFaultsWhateverTheirParameters) {
    FaultSet set;
    set.insert(faultWith("A", "m", "p", new RealValue(0.5)));
    set.insert(faultWith("A", "m", "q", new IntegerValue(1)));
    set.insert(Fault("A", "l"));
    set.insert(Fault("B", "a"));
    EXPECT_EQ(textOf(set), "{ A = l, A = m [ p = 0.5 ], B = a }");
    EXPECT_EQ(textOf(FaultSet()), "{  }");
}

TEST(Fault, TextListsParametersInKeyOrder) {
    // The parameters are given in the order q then p, yet they print in key order.
    Fault fault("A", "M", ValueMap{{"q", new StringValue("x")}, {"p", new RealValue(0.5)}});
    EXPECT_EQ(textOf(fault), "A = M [ p = 0.5, q = 'x' ]");
    EXPECT_EQ(textOf(Fault("A", "M")), "A = M");
}

TEST(Fault, CopiesAreDeepAndSelfAssignmentKeepsParameters) {
    auto source = std::make_unique<Fault>(faultWith("A", "M", "p", new IntegerValue(3)));
    Fault copy(*source);
    Fault assigned("B", "N");
    assigned = *source;
    source.reset();
    assigned = assigned;
    // Handing a fault its own parameters back leaves them intact.
    copy.setParameters(copy.getParameters());
    EXPECT_EQ(textOf(copy), "A = M [ p = 3 ]");
    EXPECT_EQ(textOf(assigned), "A = M [ p = 3 ]");
    assigned.setParameters(ValueMap{{"r", new BoolValue(false)}});
    EXPECT_EQ(textOf(assigned), "A = M [ r = false ]");
}

// With equal faults, weight orders the candidates. The second candidate with weight 0.2 differs
// only in a parameter, which the fault comparison ignores, so it collapses into the first.
TEST(Candidate, EqualFaultsOrderByWeightAndEqualWeightsCollapse) {
    CandidateSet set;
    set.insert(Candidate(faults({Fault("A", "M")}), 0.7));
    set.insert(Candidate(faults({Fault("A", "M")}), 0.2));
    set.insert(Candidate(faults({Fault("A", "M", ValueMap{{"p", new IntegerValue(1)}})}), 0.2));
    EXPECT_EQ(textOf(set), "{ { A = M } [weight = 0.2], { A = M } [weight = 0.7] }");
}

// Fault sets compare lexicographically and weight only breaks ties. So a comes before ab whatever
// their weights, and ab comes before b because A precedes B. A default candidate has no faults and
// a weight of -1.
TEST(Candidate, DifferentFaultsOrderLexicographicallyShorterFirst) {
    Candidate empty;
    Candidate a(faults({Fault("A", "M")}), 9.0);
    Candidate ab(faults({Fault("A", "M"), Fault("B", "N")}), 0.1);
    Candidate b(faults({Fault("B", "N")}), 0.0);
    EXPECT_TRUE(empty < a);
    EXPECT_FALSE(a < empty);
    EXPECT_TRUE(a < ab) << "a proper prefix orders first, whatever the weights";
    EXPECT_TRUE(ab < b);
    EXPECT_FALSE(b < ab);
    EXPECT_EQ(textOf(empty), "{  } [weight = -1]");
    EXPECT_EQ(textOf(CandidateSet({b, a, empty})),
              "{ {  } [weight = -1], { A = M } [weight = 9], { B = N } [weight = 0] }");
}

TEST(Candidate, SetFaultsCopiesAndIgnoresItsOwnSet) {
    Candidate candidate(faults({Fault("A", "M")}), 0.5);
    // Passing its own set leaves the faults unchanged. Passing another set copies it, so clearing
    // that set afterwards changes nothing.
    candidate.setFaults(candidate.getFaults());
    EXPECT_EQ(textOf(candidate), "{ A = M } [weight = 0.5]");
    FaultSet other = faults({Fault("C", "D")});
    candidate.setFaults(other);
    other.clear();
    EXPECT_EQ(textOf(candidate), "{ C = D } [weight = 0.5]");
}

/*
 * Tests that a dependency graph built from constraints and variables links variables by edges
 * labelled with the constraint relating them, and that its location and state queries follow those
 * edges upstream. The fixture puts each location in a component of its own, wraps expression trees
 * into constraints through the factory, and builds the whole-model graph from every constraint and
 * every model variable. Edges are compared by the names registered in the name service, so each
 * variable a test reads back is named first. Later tests cover transitive locations, rings,
 * derivative edges into states, memoized answers against fresh ones and a 100000-link chain.
 */
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "model/Component.h"
#include "model/Constraint.h"
#include "model/DependencyGraph.h"
#include "model/Location.h"
#include "model/Variable.h"
#include "testing/ModelFixture.h"

using namespace VexoSystemModel;

namespace {

using LocationSet = DependencyGraph::LocationSet;
using VariableSet = DependencyGraph::VariableSet;

class DependencyGraphTest : public ModelFixture {
protected:
    // A component of its own with one location.
    const Location& location(const std::string& name) {
        // Post-increment gives each new component a distinct number: the first call passes 0, the
        // second 1, and so on.
        const Component* component = factory->createComponent(m_components++, nullptr);
        names().nameComponent(name, *component);
        const Location& created = *factory->createLocation(*component);
        // The location takes the component name plus ".on", so a location and its component stay
        // distinct in the name service.
        names().nameLocation(name + ".on", created);
        return created;
    }
    // A null location makes a constraint with no location, which the tests expect to contribute no
    // location of its own to any dependency set.
    const Constraint& constrain(Node* tree, const Location* where = nullptr, bool assignment = false) {
        return *factory->createConstraint(tree, false, where, assignment);
    }
    const Constraint& assign(const Variable& target, Node* value, const Location* where = nullptr) {
        // Marking it as an assignment lets the graph treat the left variable as written and the
        // tree's variables as read: y = a + b gives edges a -> y and b -> y only.
        return constrain(op(Code::EQUAL, v(target), value), where, true);
    }
    // Built the way the candidate generator builds it: every constraint and every variable.
    std::unique_ptr<DependencyGraph> wholeModelGraph() const {
        DependencyGraph::ConstraintList constraints;
        model->getAllConstraints(constraints);
        // The model's variable list includes variables that appear in no constraint, so queries
        // about them must still answer.
        return std::make_unique<DependencyGraph>(constraints, model->getVariables());
    }

    // Reducing edges to name pairs folds parallel edges into one entry, so tests that count
    // parallel edges use getEdges().size() instead.
    std::set<std::pair<std::string, std::string>> edgeNames(const DependencyGraph& graph) {
        std::set<std::pair<std::string, std::string>> edges;
        for (const auto& edge : graph.getGraph().getEdges()) {
            edges.emplace(names().getName(edge->getFrom().getPayload()), names().getName(edge->getTo().getPayload()));
        }
        return edges;
    }

private:
    unsigned long m_components = 0;
};

// Each case builds one constraint and checks the exact edge set: an assignment points every read
// variable at its target, while an equation relates every pair of its variables in both
// directions.
TEST_F(DependencyGraphTest, EdgesCarryInfluenceAsTheConstraintKindAllows) {
    const Variable& a = real("a");
    const Variable& b = real("b");
    const Variable& third = real("c");
    const Variable& x = real("x");
    const Variable& y = real("y");
    struct Case {
        const char* what;
        std::function<const Constraint&()> make;
        std::set<std::pair<std::string, std::string>> edges;
    };
    // An equation with only one variable, or an assignment that reads its own target, gives the
    // self-loop x -> x; a + b = c gives six edges, two per pair.
    const Case cases[] = {
        {"x=5 as an assignment reads no variable", [&]() -> const Constraint& { return assign(x, c(5)); }, {}},
        {"x=5 as an equation is a self-loop",
         [&]() -> const Constraint& { return constrain(op(Code::EQUAL, v(x), c(5))); },
         {{"x", "x"}}},
        {"y=a+b as an assignment",
         [&]() -> const Constraint& { return assign(y, op(Code::PLUS, v(a), v(b))); },
         {{"a", "y"}, {"b", "y"}}},
        {"x=x+1 as an assignment is a self-loop",
         [&]() -> const Constraint& { return assign(x, op(Code::PLUS, v(x), c(1))); },
         {{"x", "x"}}},
        {"a+b=c as an equation relates all three both ways",
         [&]() -> const Constraint& { return constrain(op(Code::EQUAL, op(Code::PLUS, v(a), v(b)), v(third))); },
         {{"a", "b"}, {"a", "c"}, {"b", "a"}, {"b", "c"}, {"c", "a"}, {"c", "b"}}},
    };
    for (const Case& each : cases) {
        const Constraint& constraint = each.make();
        // The graph holds just this constraint and no variable list, so every edge must come from
        // it.
        const DependencyGraph graph({&constraint}, {});
        EXPECT_EQ(edgeNames(graph), each.edges) << each.what;
        for (const auto& edge : graph.getGraph().getEdges()) {
            // Addresses are compared, so each edge must be labelled with this very constraint
            // object, not an equal one.
            EXPECT_EQ(&edge->getLabel(), &constraint) << each.what;
        }
        EXPECT_TRUE(graph.invariant()) << each.what;
    }
}

// Equal trees in two locations, and twice in one, must stay three separate edges because each
// constraint is its own label.
TEST_F(DependencyGraphTest, SameRelationInTwoLocationsGivesParallelEdges) {
    const Variable& x = real("x");
    const Variable& y = real("y");
    const Location& first = location("First");
    const Location& second = location("Second");
    assign(y, v(x), &first);
    assign(y, v(x), &second);
    assign(y, v(x), &second);

    const std::unique_ptr<DependencyGraph> graph = wholeModelGraph();
    EXPECT_EQ(graph->getGraph().getEdges().size(), 3u) << "one edge per constraint, even for equal trees";
    // The two edges in Second add the same location once, because the result is a set.
    EXPECT_EQ(graph->getLocationDependencies(y), (LocationSet{&first, &second}));
}

TEST_F(DependencyGraphTest, LocationConstraintReachesVariablesThroughPersistentEquation) {
    const Variable& volts = real("v");
    const Variable& amps = real("i");
    const Variable& supply = real("u");
    const Variable& resistance = real("r");
    const Location& lamp = location("Lamp");
    // Ohm's law is an equation, so it links v and i both ways; it is the only constraint with a
    // location.
    const Constraint& ohm = constrain(op(Code::EQUAL, v(volts), op(Code::MULTIPLY, c(3), v(amps))), &lamp);
    const Constraint& divider = constrain(op(Code::EQUAL, v(amps), op(Code::DIVIDE, v(supply), v(resistance))));

    const std::unique_ptr<DependencyGraph> graph = wholeModelGraph();
    for (const Variable* variable : {&volts, &amps, &supply, &resistance}) {
        // Every variable expects Lamp: u and r reach it through the divider's edges into i and
        // then the equation's edge from i into v.
        EXPECT_EQ(graph->getLocationDependencies(*variable), LocationSet{&lamp}) << names().getName(*variable);
    }
    EXPECT_EQ(graph->getLocationDependencies(ohm), LocationSet{&lamp});
    // The divider has no location yet still expects Lamp, taken from the variables it relates.
    EXPECT_EQ(graph->getLocationDependencies(divider), LocationSet{&lamp});
}

// y = a + b (L1), a = u (L2), z = y (L3), w = 0 (L4), q = w + z (L5), all assignments.
TEST_F(DependencyGraphTest, AssignmentsCarryLocationsDownstreamOnly) {
    const Variable& u = real("u");
    const Variable& a = real("a");
    const Variable& b = real("b");
    const Variable& y = real("y");
    const Variable& z = real("z");
    const Variable& w = real("w");
    const Variable& q = real("q");
    const Location* at[] = {&location("L1"), &location("L2"), &location("L3"), &location("L4"), &location("L5")};
    const Constraint& sum = assign(y, op(Code::PLUS, v(a), v(b)), at[0]);
    const Constraint& copy = assign(a, v(u), at[1]);
    const Constraint& relay = assign(z, v(y), at[2]);
    const Constraint& zero = assign(w, c(0), at[3]);
    const Constraint& last = assign(q, op(Code::PLUS, v(w), v(z)), at[4]);
    const std::unique_ptr<DependencyGraph> graph = wholeModelGraph();

    // Traced: a is written in L2, so {L2}; y reads a and is written in L1, so {L1, L2}; z adds L3;
    // q reads w and z and is written in L5, giving all five; u and b are written by nothing, so
    // empty.
    const std::pair<const Variable*, LocationSet> variables[] = {
        {&u, {}},
        {&b, {}},
        {&a, {at[1]}},
        {&y, {at[0], at[1]}},
        {&z, {at[0], at[1], at[2]}},
        {&w, {at[3]}}, // fixed by a constant in L4: no edge, yet L4 decides its value
        {&q, {at[0], at[1], at[2], at[3], at[4]}},
    };
    for (const auto& each : variables) {
        EXPECT_EQ(graph->getLocationDependencies(*each.first), each.second) << names().getName(*each.first);
    }
    // A constraint depends on its own location, even when its sources depend on nothing.
    const std::pair<const Constraint*, LocationSet> constraints[] = {
        {&copy, {at[1]}},
        {&sum, {at[0], at[1]}},
        {&relay, {at[0], at[1], at[2]}},
        {&zero, {at[3]}},
        {&last, {at[0], at[1], at[2], at[3], at[4]}},
    };
    for (const auto& each : constraints) {
        EXPECT_EQ(graph->getLocationDependencies(*each.first), each.second);
    }
}

// The three assignments form the ring x -> y -> z -> x, and outside only reads x, outside the
// ring.
TEST_F(DependencyGraphTest, CyclesEndTheWalkWithEveryLocationOnTheRing) {
    const Variable& x = real("x");
    const Variable& y = real("y");
    const Variable& z = real("z");
    const Location& first = location("First");
    const Location& second = location("Second");
    const Location& third = location("Third");
    const Constraint& toY = assign(y, v(x), &first);
    assign(z, v(y), &second);
    assign(x, v(z), &third);
    const Variable& outside = real("outside");
    const Constraint& reader = assign(outside, v(x));

    const std::unique_ptr<DependencyGraph> graph = wholeModelGraph();
    const LocationSet ring{&first, &second, &third};
    for (const Variable* variable : {&x, &y, &z, &outside}) {
        // Walking upstream around the ring reaches all three locations whichever member it starts
        // from; outside has no location of its own and inherits the ring's.
        EXPECT_EQ(graph->getLocationDependencies(*variable), ring) << names().getName(*variable);
    }
    EXPECT_EQ(graph->getLocationDependencies(toY), ring);
    EXPECT_EQ(graph->getLocationDependencies(reader), ring);
    // x's predecessor edges are the three ring edges; the edge x -> outside leaves x and nothing
    // returns from outside, so it is not counted.
    EXPECT_EQ(graph->getGraph().findVertex(x)->predecessorEdges().size(), 3u) << "outside -> nothing flows back";
}

// level' = inflow - level in Filling (a cycle through the derivative edge), out = level;
// volume' = inflow in Filling (no cycle), gauge = volume.
TEST_F(DependencyGraphTest, StateVariableDependsOnItsDerivativesLocation) {
    const Variable& inflow = real("inflow");
    const Variable& level = interval("level", true);
    const Variable& levelD = *level.getDerivative();
    names().nameVariable("levelD", levelD);
    const Variable& volume = interval("volume", true);
    const Variable& out = real("out");
    const Variable& gauge = real("gauge");
    const Location& filling = location("Filling");
    // Reading level into its derivative, together with the derivative-to-state edge, closes the
    // cycle level -> levelD -> level.
    const Constraint& rate = assign(levelD, op(Code::MINUS, v(inflow), v(level)), &filling);
    const Constraint& sensor = assign(out, v(level));
    assign(*volume.getDerivative(), v(inflow), &filling);
    const Constraint& reading = assign(gauge, v(volume));

    const std::unique_ptr<DependencyGraph> graph = wholeModelGraph();
    // The graph adds an edge from a derivative to its state, labelled with the shared dummy
    // constraint rather than any model constraint.
    EXPECT_NE(graph->getGraph().findEdge(levelD, level, Constraint::m_dummyConstraint), nullptr);
    // Seven edges: inflow -> levelD, level -> levelD, level -> out, inflow -> volume's derivative,
    // volume -> gauge, plus one derivative-to-state edge for each of the two states.
    EXPECT_EQ(graph->getGraph().getEdges().size(), 7u);

    EXPECT_EQ(graph->getLocationDependencies(level), LocationSet{&filling});
    EXPECT_EQ(graph->getLocationDependencies(out), LocationSet{&filling});
    EXPECT_EQ(graph->getLocationDependencies(sensor), LocationSet{&filling});
    // gauge reaches Filling through volume and the derivative edge from volume's derivative, which
    // is assigned in Filling.
    EXPECT_EQ(graph->getLocationDependencies(gauge), LocationSet{&filling});
    // A state counts among its own state dependencies only when a cycle leads back to it: level
    // does, volume has nothing upstream but its derivative and inflow, so it is empty.
    const std::pair<const Variable*, VariableSet> variables[] = {
        {&level, {&level}}, // level feeds its own derivative
        {&levelD, {&level}}, {&out, {&level}}, {&inflow, {}}, {&volume, {}}, {&gauge, {&volume}},
    };
    for (const auto& each : variables) {
        EXPECT_EQ(graph->getStateDependencies(*each.first), each.second) << names().getName(*each.first);
    }
    // A constraint depends on the states it reads directly, not only on those further upstream.
    EXPECT_EQ(graph->getStateDependencies(reading), VariableSet{&volume});
    EXPECT_EQ(graph->getStateDependencies(sensor), VariableSet{&level});
    EXPECT_EQ(graph->getStateDependencies(rate), VariableSet{&level});
}

TEST_F(DependencyGraphTest, ConstraintWithoutVariablesStillDependsOnItsLocation) {
    const Location& here = location("Here");
    // Comparing two constants reads no variable, so neither constraint adds an edge.
    const Constraint& constant = constrain(op(Code::LT, c(1), c(2)), &here);
    const Constraint& persistent = constrain(op(Code::LT, c(1), c(2)));

    const std::unique_ptr<DependencyGraph> graph = wholeModelGraph();
    EXPECT_TRUE(graph->getGraph().getEdges().empty());
    EXPECT_EQ(graph->getLocationDependencies(constant), LocationSet{&here});
    EXPECT_TRUE(graph->getLocationDependencies(persistent).empty());
    EXPECT_TRUE(graph->getStateDependencies(constant).empty());
}

TEST_F(DependencyGraphTest, VariableInNoConstraintHasNoDependencies) {
    const Variable& x = real("x");
    const Variable& lonely = real("lonely");
    const Location& here = location("Here");
    const Constraint& unrelated = constrain(op(Code::GT, v(x), c(0)), &here);

    const std::unique_ptr<DependencyGraph> graph = wholeModelGraph();
    // No constraint mentions lonely, so it gets no vertex, and the queries below must still answer
    // with empty sets.
    EXPECT_EQ(graph->getGraph().findVertex(lonely), nullptr);
    EXPECT_TRUE(graph->getLocationDependencies(lonely).empty());
    EXPECT_TRUE(graph->getStateDependencies(lonely).empty());
    EXPECT_EQ(graph->getLocationDependencies(unrelated), LocationSet{&here});
}

// Each query is asked twice over every variable and constraint, so the second pass answers from
// whatever the first pass stored and must still equal a fresh computation.
TEST_F(DependencyGraphTest, MemoAnswersAsAFreshComputation) {
    const Variable& x = real("x");
    const Variable& y = real("y");
    const Variable& h = interval("h", true);
    const Location& first = location("First");
    const Location& second = location("Second");
    // This equation relates x, y and h both ways, so y sees h upstream even though y is assigned
    // only a constant.
    constrain(op(Code::EQUAL, v(x), op(Code::PLUS, v(y), v(h))), &first);
    assign(*h.getDerivative(), op(Code::MULTIPLY, c(2), v(x)), &second);
    assign(y, c(1), &second);

    const std::unique_ptr<DependencyGraph> graph = wholeModelGraph();
    DependencyGraph::ConstraintList constraints;
    model->getAllConstraints(constraints);
    for (int pass = 0; pass < 2; ++pass) {
        for (const Variable* variable : model->getVariables()) {
            EXPECT_EQ(graph->getLocationDependencies(*variable), graph->createLocationDependencies(*variable));
            EXPECT_EQ(graph->getStateDependencies(*variable), graph->createStateDependencies(*variable));
        }
        for (const Constraint* constraint : constraints) {
            EXPECT_EQ(graph->getLocationDependencies(*constraint), graph->createLocationDependencies(*constraint));
            EXPECT_EQ(graph->getStateDependencies(*constraint), graph->createStateDependencies(*constraint));
        }
    }
    // x gets First from its own equation and Second through y and through h's derivative, both
    // written in Second.
    EXPECT_EQ(graph->getLocationDependencies(x), (LocationSet{&first, &second}));
    EXPECT_EQ(graph->getStateDependencies(y), VariableSet{&h});
}

// x0 = x1 = ... = xN as equations: every neighbour pair is a two-edge cycle and the walk is N deep.
TEST_F(DependencyGraphTest, LongChainOfConstraintsIsWalkedWithoutRecursion) {
    const unsigned length = 100000;
    const Location& head = location("Head");
    const Variable* previous = factory->createIntervalVariable(true, nullptr);
    const Variable& state = *previous;
    const Constraint* constraint = nullptr;
    for (unsigned i = 0; i < length; ++i) {
        const Variable* next = factory->createRealVariable(false, nullptr);
        constraint = &constrain(op(Code::EQUAL, v(*next), v(*previous)), i == 0 ? &head : nullptr);
        previous = next;
    }

    const std::unique_ptr<DependencyGraph> graph = wholeModelGraph();
    EXPECT_EQ(graph->getLocationDependencies(*previous), LocationSet{&head});
    EXPECT_EQ(graph->getStateDependencies(*previous), VariableSet{&state});
    EXPECT_EQ(graph->getLocationDependencies(*constraint), LocationSet{&head});
    // 2 * length counts both directions of every equation; the test expects exactly one further
    // edge among the last variable's predecessors.
    EXPECT_EQ(graph->getGraph().findVertex(*previous)->predecessorEdges().size(), 2 * length + 1);
}

} // namespace

/*
 * Tests the generic graph template with int payloads and char labels: vertices are keyed by the
 * payload object's address, not its value, and an edge is identified by its two ends and its
 * label. predecessorEdges, expected to be every edge from which a vertex can be reached, is
 * compared with a transitive closure over 200 random graphs of up to eight vertices, self-loops
 * and repeated arcs included. A 100000-vertex chain checks that long walks finish and count
 * correctly.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "model/Graph.h"

namespace {

using IntGraph = VexoGraph::Graph<int, char>;
using EdgeSet = IntGraph::EdgeSet;

TEST(GraphTest, SameEdgeIsAddedOnceWhileOtherLabelsStayParallel) {
    const int a = 1, b = 2;
    const char first = 'x', second = 'y';
    IntGraph graph;
    const IntGraph::EdgeType& edge = graph.addEdge(a, b, first);
    // Adding the same ends and the same label again returns the existing edge instead of a second
    // one.
    EXPECT_EQ(&graph.addEdge(a, b, first), &edge);
    const IntGraph::EdgeType& parallel = graph.addEdge(a, b, second);

    EXPECT_NE(&parallel, &edge);
    EXPECT_EQ(graph.getEdges().size(), 2u);
    EXPECT_EQ(graph.getVertexCount(), 2u);
    const IntGraph::VertexType& from = *graph.findVertex(a);
    const IntGraph::VertexType& to = *graph.findVertex(b);
    EXPECT_EQ(&from.getPayload(), &a) << "the vertex refers to the payload, it keeps no copy";
    EXPECT_EQ(&edge.getFrom(), &from);
    EXPECT_EQ(&edge.getTo(), &to);
    EXPECT_EQ(&parallel.getLabel(), &second);
    EXPECT_EQ(from.getOutEdges(), (EdgeSet{&edge, &parallel}));
    EXPECT_TRUE(from.getInEdges().empty());
    EXPECT_EQ(to.getInEdges(), (EdgeSet{&edge, &parallel}));
    EXPECT_EQ(graph.edgesLabelled(second), EdgeSet{&parallel});
    EXPECT_EQ(graph.findEdge(b, a, first), nullptr);
    EXPECT_TRUE(graph.invariant() && from.invariant() && to.invariant());
}

TEST(GraphTest, PayloadsAreToldApartByIdentityNotValue) {
    const int one = 7, other = 7;
    const char label = 'x';
    IntGraph graph;
    graph.addEdge(one, other, label);
    EXPECT_EQ(graph.getVertexCount(), 2u);
    // An equal value at another address finds no vertex, because lookup goes by identity.
    EXPECT_EQ(graph.findVertex(7), nullptr) << "an equal temporary is not a vertex of the graph";
}

// Reference: edge u -> w leads to v when w is v or v is reachable from w, by transitive closure.
std::vector<std::vector<bool>> closure(unsigned size, const std::vector<std::pair<unsigned, unsigned>>& arcs) {
    // Every vertex reaches itself, so an edge into v itself counts as leading to v.
    std::vector<std::vector<bool>> reach(size, std::vector<bool>(size, false));
    for (unsigned i = 0; i < size; ++i) {
        reach[i][i] = true;
    }
    for (const auto& arc : arcs) {
        reach[arc.first][arc.second] = true;
    }
    // k must be the outer loop so each pass may route paths through vertex k: with arcs 0 -> 1 and
    // 1 -> 2, the pass k = 1 sets reach[0][2].
    for (unsigned k = 0; k < size; ++k) {
        for (unsigned i = 0; i < size; ++i) {
            for (unsigned j = 0; j < size; ++j) {
                if (reach[i][k] && reach[k][j]) {
                    reach[i][j] = true;
                }
            }
        }
    }
    return reach;
}

TEST(GraphTest, PredecessorEdgesAgreeWithReachabilityOnRandomCyclicGraphs) {
    // A fixed seed makes any failing round reproducible.
    std::mt19937 random(20240611);
    const std::vector<int> payloads{0, 1, 2, 3, 4, 5, 6, 7};
    const std::vector<char> labels{'a', 'b'};
    const unsigned size = payloads.size();
    for (int round = 0; round < 200; ++round) {
        IntGraph graph;
        std::vector<std::pair<unsigned, unsigned>> arcs;
        // Up to 19 arcs; a repeated arc with the same label adds no edge but leaves a duplicate in
        // arcs, which does not change the closure.
        const unsigned count = random() % 20;
        for (unsigned i = 0; i < count; ++i) {
            const unsigned from = random() % size, to = random() % size;
            // Edges refer to elements of payloads, so each vertex is found again below through the
            // same element.
            graph.addEdge(payloads[from], payloads[to], labels[random() % 2]);
            arcs.emplace_back(from, to);
        }
        const std::vector<std::vector<bool>> reach = closure(size, arcs);
        for (unsigned v = 0; v < size; ++v) {
            const IntGraph::VertexType* vertex = graph.findVertex(payloads[v]);
            // A payload touched by no arc has no vertex, so there is nothing to compare.
            if (vertex == nullptr) {
                continue;
            }
            EdgeSet expected;
            for (const auto& edge : graph.getEdges()) {
                // The payload value doubles as its index because payloads[i] equals i.
                if (reach[edge->getTo().getPayload()][v]) {
                    expected.insert(edge.get());
                }
            }
            EXPECT_EQ(vertex->predecessorEdges(), expected) << "round " << round << " vertex " << v;
        }
    }
}

TEST(GraphTest, LongChainIsWalkedWithoutRecursion) {
    const unsigned length = 100000;
    // All payloads equal 0, but each element is a separate object, so the chain has length
    // distinct vertices.
    const std::vector<int> payloads(length, 0);
    const char label = 'x';
    IntGraph graph;
    for (unsigned i = 1; i < length; ++i) {
        graph.addEdge(payloads[i - 1], payloads[i], label);
    }

    EXPECT_EQ(graph.getVertexCount(), length);
    // The last vertex is reachable from every edge of the chain; the first has no incoming path at
    // all.
    EXPECT_EQ(graph.findVertex(payloads.back())->predecessorEdges().size(), length - 1);
    EXPECT_TRUE(graph.findVertex(payloads.front())->predecessorEdges().empty());
}

} // namespace

#pragma once

#include <deque>
#include <set>

#include "model/Edge.h"

namespace VexoGraph {

// A vertex with the edges that end and start at it; the graph owns both vertices and edges.
template <class V, class E>
class Vertex {
public:
    using EdgeType = Edge<V, E>;
    using EdgeSet = std::set<const EdgeType*>;

    explicit Vertex(const V& payload) : m_payload(payload) {}
    Vertex(const Vertex&) = delete;
    Vertex& operator=(const Vertex&) = delete;

    const V& getPayload() const { return m_payload; }
    const EdgeSet& getInEdges() const { return m_inEdges; }
    const EdgeSet& getOutEdges() const { return m_outEdges; }
    void addInEdge(const EdgeType& edge) { m_inEdges.insert(&edge); }
    void addOutEdge(const EdgeType& edge) { m_outEdges.insert(&edge); }

    // Every edge from which this vertex can be reached.
    EdgeSet predecessorEdges() const { return withPredecessorEdges(m_inEdges); }

    // The given edges together with every edge from which one of them can be reached. The walk keeps
    // its own queue instead of recursing, so a long chain cannot exhaust the stack, and it enters each
    // edge once, so cycles end it.
    static EdgeSet withPredecessorEdges(const EdgeSet& edges) {
        EdgeSet reached(edges);
        std::deque<const EdgeType*> queue(edges.begin(), edges.end());
        while (!queue.empty()) {
            const EdgeType* edge = queue.front();
            queue.pop_front();
            for (const EdgeType* before : edge->getFrom().getInEdges()) {
                if (reached.insert(before).second) {
                    queue.push_back(before);
                }
            }
        }
        return reached;
    }

    bool invariant() const {
        for (const EdgeType* edge : m_inEdges) {
            if (&edge->getTo() != this) {
                return false;
            }
        }
        for (const EdgeType* edge : m_outEdges) {
            if (&edge->getFrom() != this) {
                return false;
            }
        }
        return true;
    }

private:
    const V& m_payload;
    EdgeSet m_inEdges;
    EdgeSet m_outEdges;
};

} // namespace VexoGraph

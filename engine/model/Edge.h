#pragma once

namespace VexoGraph {

template <class V, class E>
class Vertex;

// A directed, labelled edge; it refers to its vertices and label and owns neither.
template <class V, class E>
class Edge {
public:
    using VertexType = Vertex<V, E>;

    Edge(const VertexType& from, const VertexType& to, const E& label) : m_from(from), m_to(to), m_label(label) {}
    Edge(const Edge&) = delete;
    Edge& operator=(const Edge&) = delete;

    const VertexType& getFrom() const { return m_from; }
    const VertexType& getTo() const { return m_to; }
    const E& getLabel() const { return m_label; }
    bool invariant() const { return true; }

private:
    const VertexType& m_from;
    const VertexType& m_to;
    const E& m_label;
};

} // namespace VexoGraph

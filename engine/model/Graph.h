#pragma once

#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "model/Edge.h"
#include "model/Vertex.h"

namespace VexoGraph {

// A directed graph over payloads of type V with edges labelled by E. It owns its vertices and edges
// and refers to payloads and labels, which must outlive it. Lookups go through indexes, so building a
// graph of many vertices stays close to linear.
template <class V, class E>
class Graph {
public:
    using VertexType = Vertex<V, E>;
    using EdgeType = Edge<V, E>;
    using EdgeSet = typename VertexType::EdgeSet;
    using EdgeList = std::vector<std::unique_ptr<const EdgeType>>;

    Graph() = default;
    Graph(const Graph&) = delete;
    Graph& operator=(const Graph&) = delete;

    // Adds from -> to labelled `label`, creating missing vertices; an edge with the same ends and label
    // is not added twice, while edges with other labels between the same ends all stay.
    const EdgeType& addEdge(const V& from, const V& to, const E& label) {
        VertexType& source = vertexFor(from);
        VertexType& target = vertexFor(to);
        const EdgeKey key(&source, &target, &label);
        const auto found = m_edgeIndex.find(key);
        if (found != m_edgeIndex.end()) {
            return *found->second;
        }
        m_edges.push_back(std::make_unique<const EdgeType>(source, target, label));
        const EdgeType& edge = *m_edges.back();
        m_edgeIndex.emplace(key, &edge);
        m_labelIndex[&label].insert(&edge);
        source.addOutEdge(edge);
        target.addInEdge(edge);
        return edge;
    }

    // Null when the payload has no vertex.
    const VertexType* findVertex(const V& payload) const {
        const auto found = m_vertexIndex.find(&payload);
        return found == m_vertexIndex.end() ? nullptr : found->second;
    }

    // Null when there is no such edge.
    const EdgeType* findEdge(const V& from, const V& to, const E& label) const {
        const VertexType* source = findVertex(from);
        const VertexType* target = findVertex(to);
        const auto found = m_edgeIndex.find(std::make_tuple(source, target, &label));
        return found == m_edgeIndex.end() ? nullptr : found->second;
    }

    EdgeSet edgesLabelled(const E& label) const {
        const auto found = m_labelIndex.find(&label);
        return found == m_labelIndex.end() ? EdgeSet() : found->second;
    }

    std::size_t getVertexCount() const { return m_vertices.size(); }
    const EdgeList& getEdges() const { return m_edges; }
    bool invariant() const { return m_edges.empty() || !m_vertices.empty(); }

private:
    using EdgeKey = std::tuple<const VertexType*, const VertexType*, const E*>;

    VertexType& vertexFor(const V& payload) {
        VertexType*& vertex = m_vertexIndex[&payload];
        if (vertex == nullptr) {
            m_vertices.push_back(std::make_unique<VertexType>(payload));
            vertex = m_vertices.back().get();
        }
        return *vertex;
    }

    std::vector<std::unique_ptr<VertexType>> m_vertices;
    EdgeList m_edges;
    std::map<const V*, VertexType*> m_vertexIndex;
    std::map<EdgeKey, const EdgeType*> m_edgeIndex;
    std::map<const E*, EdgeSet> m_labelIndex;
};

} // namespace VexoGraph

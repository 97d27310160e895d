#include "model/DependencyGraph.h"

#include "model/Constraint.h"
#include "model/Variable.h"

namespace VexoSystemModel {

namespace {

// The stored answer for `key`, computed on the first request.
template <class Key, class Set, class Compute>
Set memoised(std::map<const Key*, Set>& memo, const Key& key, Compute compute) {
    auto found = memo.find(&key);
    if (found == memo.end()) {
        found = memo.emplace(&key, compute(key)).first;
    }
    return found->second;
}

} // namespace

DependencyGraph::DependencyGraph(const ConstraintList& constraints, const VariableList& variables) {
    buildGraph(constraints);
    addDerivativeEdges(variables);
}

void DependencyGraph::buildGraph(const ConstraintList& constraints) {
    for (const Constraint* constraint : constraints) {
        addConstraintEdges(*constraint);
    }
}

// An assignment carries influence from its right side to its left side only; any other constraint
// relates all its variables both ways. A lone source influences every target, itself included.
void DependencyGraph::addConstraintEdges(const Constraint& constraint) {
    const bool assignment = constraint.isAssignment();
    const Constraint::VariableSet& targets = assignment ? constraint.getLeftVariables() : constraint.getVariables();
    const Constraint::VariableSet& sources = assignment ? constraint.getRightVariables() : constraint.getVariables();
    if (sources.empty() && constraint.getLocation() != nullptr) {
        for (const Variable* target : targets) {
            m_fixingLocations[target].insert(constraint.getLocation());
        }
    }
    for (const Variable* target : targets) {
        if (sources.size() == 1) {
            m_graph.addEdge(**sources.begin(), *target, constraint);
            continue;
        }
        for (const Variable* source : sources) {
            if (source != target) {
                m_graph.addEdge(*source, *target, constraint);
            }
        }
    }
}

// A state variable is influenced by its derivative through no constraint of the model.
void DependencyGraph::addDerivativeEdges(const VariableList& variables) {
    for (const Variable* variable : variables) {
        if (variable->getDerivative() != nullptr) {
            m_graph.addEdge(*variable->getDerivative(), *variable, Constraint::m_dummyConstraint);
        }
    }
}

DependencyGraph::LocationSet DependencyGraph::getLocationDependencies(const Variable& variable) const {
    return memoised(m_variableLocations, variable,
                    [this](const Variable& key) { return createLocationDependencies(key); });
}

DependencyGraph::LocationSet DependencyGraph::getLocationDependencies(const Constraint& constraint) const {
    return memoised(m_constraintLocations, constraint,
                    [this](const Constraint& key) { return createLocationDependencies(key); });
}

DependencyGraph::VariableSet DependencyGraph::getStateDependencies(const Variable& variable) const {
    return memoised(m_variableStates, variable, [this](const Variable& key) { return createStateDependencies(key); });
}

DependencyGraph::VariableSet DependencyGraph::getStateDependencies(const Constraint& constraint) const {
    return memoised(m_constraintStates, constraint,
                    [this](const Constraint& key) { return createStateDependencies(key); });
}

DependencyGraph::LocationSet DependencyGraph::createLocationDependencies(const Variable& variable) const {
    return locationsOf(edgesInto(variable), {&variable});
}

// A constraint that holds only in its location depends on that location even when no edge carries it
// (an assignment of a constant has none).
DependencyGraph::LocationSet DependencyGraph::createLocationDependencies(const Constraint& constraint) const {
    LocationSet locations = locationsOf(edgesInto(constraint), constraint.getVariables());
    if (constraint.getLocation() != nullptr) {
        locations.insert(constraint.getLocation());
    }
    return locations;
}

DependencyGraph::VariableSet DependencyGraph::createStateDependencies(const Variable& variable) const {
    return statesOf(edgesInto(variable));
}

DependencyGraph::VariableSet DependencyGraph::createStateDependencies(const Constraint& constraint) const {
    return statesOf(edgesInto(constraint));
}

DependencyGraph::EdgeSet DependencyGraph::edgesInto(const Variable& variable) const {
    const GraphType::VertexType* vertex = m_graph.findVertex(variable);
    return vertex == nullptr ? EdgeSet() : vertex->predecessorEdges();
}

// The constraint's own edges count too: the variables it reads and its location influence it as
// much as anything further upstream.
DependencyGraph::EdgeSet DependencyGraph::edgesInto(const Constraint& constraint) const {
    return GraphType::VertexType::withPredecessorEdges(m_graph.edgesLabelled(constraint));
}

// The locations of the edges' labels, and those fixing a variable that the edges start from or that
// the walk started at.
DependencyGraph::LocationSet DependencyGraph::locationsOf(const EdgeSet& edges, VariableSet reached) const {
    LocationSet locations;
    for (const GraphType::EdgeType* edge : edges) {
        if (edge->getLabel().getLocation() != nullptr) {
            locations.insert(edge->getLabel().getLocation());
        }
        reached.insert(&edge->getFrom().getPayload());
    }
    for (const Variable* variable : reached) {
        const auto fixing = m_fixingLocations.find(variable);
        if (fixing != m_fixingLocations.end()) {
            locations.insert(fixing->second.begin(), fixing->second.end());
        }
    }
    return locations;
}

DependencyGraph::VariableSet DependencyGraph::statesOf(const EdgeSet& edges) {
    VariableSet states;
    for (const GraphType::EdgeType* edge : edges) {
        if (edge->getFrom().getPayload().getDerivative() != nullptr) {
            states.insert(&edge->getFrom().getPayload());
        }
    }
    return states;
}

} // namespace VexoSystemModel

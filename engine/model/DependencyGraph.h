#pragma once

#include <map>
#include <set>
#include <vector>

#include "model/Graph.h"

namespace VexoSystemModel {

class Constraint;
class Location;
class Variable;

// Which component locations and state variables can influence a variable or a constraint, read off a
// graph whose edges carry influence from variable to variable through a constraint. Answers are
// memoised per key; the graph never changes after construction.
class DependencyGraph {
public:
    using ConstraintList = std::vector<const Constraint*>;
    using VariableList = std::vector<const Variable*>;
    using LocationSet = std::set<const Location*>;
    using VariableSet = std::set<const Variable*>;
    using GraphType = VexoGraph::Graph<Variable, Constraint>;

    DependencyGraph(const ConstraintList& constraints, const VariableList& variables);
    DependencyGraph(const DependencyGraph&) = delete;
    DependencyGraph& operator=(const DependencyGraph&) = delete;

    LocationSet getLocationDependencies(const Variable& variable) const;
    LocationSet getLocationDependencies(const Constraint& constraint) const;
    VariableSet getStateDependencies(const Variable& variable) const;
    VariableSet getStateDependencies(const Constraint& constraint) const;

    LocationSet createLocationDependencies(const Variable& variable) const;
    LocationSet createLocationDependencies(const Constraint& constraint) const;
    VariableSet createStateDependencies(const Variable& variable) const;
    VariableSet createStateDependencies(const Constraint& constraint) const;

    const GraphType& getGraph() const { return m_graph; }
    bool invariant() const { return m_graph.invariant(); }

private:
    using EdgeSet = GraphType::EdgeSet;

    void buildGraph(const ConstraintList& constraints);
    void addConstraintEdges(const Constraint& constraint);
    void addDerivativeEdges(const VariableList& variables);
    EdgeSet edgesInto(const Variable& variable) const;
    EdgeSet edgesInto(const Constraint& constraint) const;
    LocationSet locationsOf(const EdgeSet& edges, VariableSet reached) const;
    static VariableSet statesOf(const EdgeSet& edges);

    GraphType m_graph;
    // Locations whose assignments fix a variable to a constant: such an assignment reads no variable
    // and so adds no edge, yet the variable's value depends on the location.
    std::map<const Variable*, LocationSet> m_fixingLocations;
    mutable std::map<const Variable*, LocationSet> m_variableLocations;
    mutable std::map<const Variable*, VariableSet> m_variableStates;
    mutable std::map<const Constraint*, LocationSet> m_constraintLocations;
    mutable std::map<const Constraint*, VariableSet> m_constraintStates;
};

} // namespace VexoSystemModel

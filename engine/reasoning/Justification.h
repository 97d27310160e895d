#pragma once

#include <set>
#include <utility>
#include <vector>

namespace VexoSystemModel {
class Transition;
}

namespace VexoJustification {

// The mode assumptions a piece of knowledge rests on: pairs (time, transition taken at that time),
// kept in insertion order.
class Justification {
public:
    using Assumption = std::pair<double, const VexoSystemModel::Transition*>;
    using TransitionSet = std::set<const VexoSystemModel::Transition*>;

    void clear();
    void addTransition(double time, const VexoSystemModel::Transition& transition);
    Justification& operator+=(const Justification& other);
    void getTransitions(TransitionSet& out, double t) const;
    bool operator==(const Justification& other) const;
    bool operator!=(const Justification& other) const { return !(*this == other); }

    const std::vector<Assumption>& getAssumptions() const { return m_assumptions; }
    bool empty() const { return m_assumptions.empty(); }
    bool invariant() const;

protected:
    void merge(const Justification& other);

private:
    bool holds(const Assumption& assumption) const;

    std::vector<Assumption> m_assumptions;
};

} // namespace VexoJustification

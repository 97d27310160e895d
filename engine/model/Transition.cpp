/*
 * Builds a transition that takes over its reset values and its guard, checks its probability and
 * prints it. Reset values go into owning pointers while the map keeps the plain pointers for
 * lookup.
 */
#include "model/Transition.h"

#include "model/Constraint.h"
#include "model/Location.h"
#include "values/Value.h"

namespace VexoSystemModel {

Transition::Transition(const Location& from, const Location& to, double probability, const ResetMap& resets,
                       const Constraint* guard)
    : m_from(from), m_to(to), m_probability(probability), m_resets(resets), m_guard(guard) {
    // Each value in the reset map gets an owning pointer, so it is freed when the transition is
    // destroyed.
    for (const auto& reset : m_resets) {
        m_resetValues.emplace_back(reset.second);
    }
}

Transition::~Transition() = default;

// The probability must lie in [0, 1]; the factory's self transitions use 0.0.
bool Transition::invariant() const { return m_probability >= 0.0 && m_probability <= 1.0; }

std::ostream& operator<<(std::ostream& out, const Transition& transition) {
    out << transition.getFrom() << " -> " << transition.getTo() << " (probability= " << transition.getProbability()
        << " guard = ";
    if (transition.getGuard() == nullptr) {
        out << "UNGUARDED";
    } else {
        // The guard is printed as its address.
        out << static_cast<const void*>(transition.getGuard());
    }
    return out << ")\n";
}

} // namespace VexoSystemModel

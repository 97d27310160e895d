/*
 * Declares a component's mode. Each location refers to its owning component, which must outlive
 * it. Its transition lists are mutable, so transitions can be attached through a const reference
 * once they exist.
 */
#pragma once

#include <ostream>
#include <vector>

namespace VexoSystemModel {

class Component;
class Transition;

// A mode of a component, with the transitions that leave it.
class Location {
public:
    // Selects which slot addTransition fills: the single self slot, or one of the two lists.
    enum TransitionRole { SELF = 0, GUARDED = 1, UNGUARDED = 2 };
    using TransitionList = std::vector<const Transition*>;

    explicit Location(const Component& component);
    Location(const Location&) = delete;
    Location& operator=(const Location&) = delete;

    const Component& getComponent() const { return m_component; }
    const Transition* getSelfTransition() const { return m_selfTransition; }
    const TransitionList& getGuardedTransitions() const { return m_guarded; }
    const TransitionList& getUnguardedTransitions() const { return m_unguarded; }
    void addTransition(const Transition& transition, TransitionRole role) const;
    bool invariant() const;

private:
    const Component& m_component;
    // Null until a SELF transition is added. HybridState::updateJustification then records no
    // transition for a component that stays in this location.
    mutable const Transition* m_selfTransition = nullptr;
    mutable TransitionList m_guarded;
    mutable TransitionList m_unguarded;
};

std::ostream& operator<<(std::ostream& out, const Location& location);

} // namespace VexoSystemModel

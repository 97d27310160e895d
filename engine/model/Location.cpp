/*
 * Records a location's outgoing transitions by role, checks that the guarded and unguarded lists
 * hold no null and not the self transition, and prints the location by its registered name.
 */
#include "model/Location.h"

#include "model/NameService.h"

namespace VexoSystemModel {

Location::Location(const Component& component) : m_component(component) {}

// A second SELF replaces the first. Guarded and unguarded transitions are appended with no
// duplicate check.
void Location::addTransition(const Transition& transition, TransitionRole role) const {
    switch (role) {
    case SELF:
        m_selfTransition = &transition;
        break;
    case GUARDED:
        m_guarded.push_back(&transition);
        break;
    case UNGUARDED:
        m_unguarded.push_back(&transition);
        break;
    }
}

bool Location::invariant() const {
    for (const TransitionList* list : {&m_guarded, &m_unguarded}) {
        for (const Transition* transition : *list) {
            // A self transition must appear only through getSelfTransition, never in either list.
            if (transition == nullptr || transition == m_selfTransition) {
                return false;
            }
        }
    }
    return true;
}

std::ostream& operator<<(std::ostream& out, const Location& location) {
    return out << NameService::getInstance().getName(location) << '\n';
}

} // namespace VexoSystemModel

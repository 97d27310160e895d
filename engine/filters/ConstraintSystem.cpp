#include "filters/ConstraintSystem.h"

#include <algorithm>

#include "model/Bindings.h"
#include "model/Component.h"
#include "model/Constraint.h"
#include "model/Location.h"

namespace VexoFilters_Impl {

namespace {

// Heap order: a lies below b when it mentions more variables, so the fewest come out first.
bool mentionsMore(const VexoSystemModel::Constraint* a, const VexoSystemModel::Constraint* b) {
    return a->getVariables().size() > b->getVariables().size();
}

// A constraint that belongs to no location rests on no mode assumption of its own; starting it
// empty keeps another candidate's assumptions, left in the shared bindings, out of this one.
const VexoJustification::LocationJustification NO_ASSUMPTIONS;

} // namespace

const ConstraintSystem::Constraint* ConstraintSystem::simulateInternal(double, const SystemLocation&,
                                                                       const ConstraintList& activeConstraints,
                                                                       const Telemetry&, bool justify,
                                                                       Bindings& bindings) {
    prepare(activeConstraints, justify, bindings);
    m_queue.clear();
    for (const Constraint* constraint : activeConstraints) {
        if (!bindings.isInPropagationQueue(*constraint)) {
            push(*constraint, bindings);
        }
    }
    const Constraint* failed = propagateToFixpoint(justify, bindings);
    for (const Constraint* constraint : activeConstraints) {
        bindings.setEntailed(*constraint, false);
        bindings.setInPropagationQueue(*constraint, false);
    }
    return failed;
}

void ConstraintSystem::prepare(const ConstraintList& activeConstraints, bool justify, const Bindings& bindings) {
    for (const Constraint* constraint : activeConstraints) {
        bindings.setEntailed(*constraint, true);
        bindings.setInPropagationQueue(*constraint, false);
        bindings.initialize(*constraint);
        if (!justify) {
            continue;
        }
        const VexoSystemModel::Location* location = constraint->getLocation();
        bindings.setJustification(
            *constraint, location == nullptr ? NO_ASSUMPTIONS : location->getComponent().getJustification(*location));
    }
}

const ConstraintSystem::Constraint* ConstraintSystem::propagateToFixpoint(bool justify, const Bindings& bindings) {
    while (!m_queue.empty()) {
        const Constraint& constraint = pop();
        m_touched.clear();
        if (!constraint.propagate(m_touched, justify, bindings)) {
            while (!m_queue.empty()) {
                bindings.setInPropagationQueue(pop(), false);
            }
            bindings.setInPropagationQueue(constraint, false);
            return &constraint;
        }
        // In address order, each once, as a set would give them: the heap's order among equals
        // depends on the order of pushes.
        std::sort(m_touched.begin(), m_touched.end());
        m_touched.erase(std::unique(m_touched.begin(), m_touched.end()), m_touched.end());
        for (const Constraint* touched : m_touched) {
            if (!bindings.isInPropagationQueue(*touched)) {
                push(*touched, bindings);
            }
        }
        bindings.setInPropagationQueue(constraint, false);
    }
    return nullptr;
}

void ConstraintSystem::push(const Constraint& constraint, const Bindings& bindings) {
    bindings.setInPropagationQueue(constraint, true);
    m_queue.push_back(&constraint);
    std::push_heap(m_queue.begin(), m_queue.end(), mentionsMore);
}

const ConstraintSystem::Constraint& ConstraintSystem::pop() {
    std::pop_heap(m_queue.begin(), m_queue.end(), mentionsMore);
    const Constraint* top = m_queue.back();
    m_queue.pop_back();
    return *top;
}

} // namespace VexoFilters_Impl

/*
 * Builds every kind of model entity and files it in the model, which then owns it. Each method
 * constructs the object with make_unique, hands it to one of the model's add methods and returns
 * the model's pointer to it. A state variable also brings a derivative, and a location brings a
 * self transition. A transition is registered with its source location, and the variables its
 * guard reads become autonomous. A guard constraint is the one entity that is returned unfiled, so
 * the caller can pass it to createTransition.
 */
#include "model/SystemModelFactory.h"

#include "values/EnumerationDomain.h"
#include "values/IntervalDomain.h"

namespace VexoSystemModel {

using namespace VexoValue;

// A state variable's derivative is created and listed just before it.
const Variable* SystemModelFactory::createVariable(DomainType type, const Domain* domain, bool isState) {
    // The derivative is only made for a state variable, so it exists before the state variable
    // that must point to it. For example, createRealVariable(true, d) files two variables: the
    // derivative first, then the state.
    const Variable* derivative = nullptr;
    if (isState) {
        // The derivative is filed with false so it never counts as a state itself, and it has no
        // derivative of its own, as Variable::invariant requires.
        derivative = m_model.addVariable(std::make_unique<const Variable>(type, domain, nullptr, true), false);
    }
    return m_model.addVariable(std::make_unique<const Variable>(type, domain, derivative, false), isState);
}

const Variable* SystemModelFactory::createRealVariable(bool isState, const Domain* domain) {
    return createVariable(REAL, domain, isState);
}

const Variable* SystemModelFactory::createIntervalVariable(bool isState, const Domain* domain) {
    return createVariable(INTERVAL, domain, isState);
}

const Variable* SystemModelFactory::createEnumerationVariable(bool isState, const Domain& domain) {
    // Taking the domain by reference keeps it non-null, which the invariant demands of an
    // enumeration variable.
    return createVariable(ENUMERATION, &domain, isState);
}

const Variable* SystemModelFactory::createBooleanVariable(bool isState) {
    // Booleans get no domain, since the invariant rejects a boolean that has one.
    return createVariable(BOOLEAN, nullptr, isState);
}

const Transition* SystemModelFactory::createTransition(const Location& from, const Location& to, double probability,
                                                       const Transition::ResetMap& resets, const Constraint* guard) {
    auto transition = std::make_unique<const Transition>(from, to, probability, resets, guard);
    // The location records the transition while it is still owned here; moving the unique_ptr
    // afterwards does not move the object, so that reference stays valid.
    from.addTransition(*transition, guard != nullptr ? Location::GUARDED : Location::UNGUARDED);
    const Transition* added = m_model.addTransition(std::move(transition));
    if (guard != nullptr) {
        // Every variable the guard reads is marked autonomous, matching the partition's meaning of
        // variables read by a guard.
        for (const Variable* variable : guard->getVariables()) {
            m_model.addAutonomousVariable(*variable);
        }
    }
    return added;
}

const IntervalDomain* SystemModelFactory::createIntervalDomain(const VexoUtilities::Interval& interval) {
    auto domain = std::make_unique<const IntervalDomain>(interval);
    // The pointer is taken before the move, because after std::move the unique_ptr is empty.
    const IntervalDomain* created = domain.get();
    m_model.addDomain(std::move(domain));
    return created;
}

const EnumerationDomain* SystemModelFactory::createEnumerationDomain(const ElementSet& elements) {
    auto domain = std::make_unique<const EnumerationDomain>(elements);
    const EnumerationDomain* created = domain.get();
    m_model.addDomain(std::move(domain));
    return created;
}

// Makes count fresh elements and passes them to the domain, which takes them over; a count of 0
// gives an empty set.
const EnumerationDomain* SystemModelFactory::createEnumerationDomain(unsigned count) {
    ElementSet elements;
    for (unsigned i = 0; i < count; ++i) {
        elements.insert(new EnumerationDomainElement());
    }
    return createEnumerationDomain(elements);
}

// A guard is filed nowhere: the transition that receives it owns it.
const Constraint* SystemModelFactory::createConstraint(const VexoExpressionTreeNodes::ExpressionNode* tree,
                                                       bool isGuard, const Location* location, bool isAssignment) {
    // The location is checked first, so a constraint with a location is filed under it even when
    // isGuard is true.
    auto constraint = std::make_unique<const Constraint>(tree, location, isAssignment);
    if (location != nullptr) {
        return m_model.addLocationConstraint(std::move(constraint), *location);
    }
    if (!isGuard) {
        return m_model.addPersistentConstraint(std::move(constraint));
    }
    // Ownership leaves the unique_ptr here; the caller must give the guard to a transition.
    return constraint.release();
}

const Component* SystemModelFactory::createComponent(unsigned long index, const Component* container) {
    return m_model.addComponent(std::make_unique<const Component>(index, container));
}

const Command* SystemModelFactory::createCommand() { return m_model.addCommand(std::make_unique<const Command>()); }

// Every location gets exactly one self transition, listed among the model's transitions only.
const Location* SystemModelFactory::createLocation(const Component& component) {
    // The self transition has probability 0.0, no resets and no guard. It is filed before the
    // location is added and linked to it as SELF.
    const Location* location = component.createLocation();
    const Transition* self = m_model.addTransition(
        std::make_unique<const Transition>(*location, *location, 0.0, Transition::ResetMap(), nullptr));
    m_model.addLocation(*location);
    location->addTransition(*self, Location::SELF);
    return location;
}

} // namespace VexoSystemModel

#pragma once

#include "model/SystemModel.h"
#include "values/EnumerationDomainElement.h"

namespace VexoExpressionTreeNodes {
class ExpressionNode;
}

namespace VexoUtilities {
class Interval;
}

namespace VexoValue {
class EnumerationDomain;
class IntervalDomain;
} // namespace VexoValue

namespace VexoSystemModel {

// The only way to create model entities: each one is built and filed in the model, which owns it.
class SystemModelFactory {
public:
    using ElementSet = VexoValue::ElementSet;

    explicit SystemModelFactory(SystemModel& model) : m_model(model) {}

    const Variable* createVariable(VexoValue::DomainType type, const VexoValue::Domain* domain, bool isState);
    const Variable* createRealVariable(bool isState, const VexoValue::Domain* domain);
    const Variable* createIntervalVariable(bool isState, const VexoValue::Domain* domain);
    const Variable* createEnumerationVariable(bool isState, const VexoValue::Domain& domain);
    const Variable* createBooleanVariable(bool isState);
    // Takes over the reset values and the guard.
    const Transition* createTransition(const Location& from, const Location& to, double probability,
                                       const Transition::ResetMap& resets, const Constraint* guard);
    const VexoValue::IntervalDomain* createIntervalDomain(const VexoUtilities::Interval& interval);
    // The domain takes over the elements.
    const VexoValue::EnumerationDomain* createEnumerationDomain(const ElementSet& elements);
    const VexoValue::EnumerationDomain* createEnumerationDomain(unsigned count);
    const Constraint* createConstraint(const VexoExpressionTreeNodes::ExpressionNode* tree, bool isGuard,
                                       const Location* location, bool isAssignment);
    const Component* createComponent(unsigned long index, const Component* container);
    const Command* createCommand();
    const Location* createLocation(const Component& component);
    bool invariant() const { return true; }

private:
    SystemModel& m_model;
};

} // namespace VexoSystemModel

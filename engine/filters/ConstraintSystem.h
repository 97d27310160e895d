#pragma once

#include <vector>

#include "filters/Filter.h"

namespace VexoFilters_Impl {

// Propagates the active constraints to a fixpoint, the constraint with the fewest variables first.
class ConstraintSystem : public VexoFilters::Filter {
public:
    explicit ConstraintSystem(const VexoSystemModel::SystemModel& model) : Filter(model) {}

    const Constraint* simulateInternal(double time, const SystemLocation& referenceLocation,
                                       const ConstraintList& activeConstraints, const Telemetry& telemetry,
                                       bool justify, Bindings& bindings) override;

private:
    static void prepare(const ConstraintList& activeConstraints, bool justify, const Bindings& bindings);
    const Constraint* propagateToFixpoint(bool justify, const Bindings& bindings);
    void push(const Constraint& constraint, const Bindings& bindings);
    const Constraint& pop();

    // Scratch space kept between steps so that warm steps reuse their memory.
    std::vector<const Constraint*> m_queue;
    std::vector<const Constraint*> m_touched;
};

} // namespace VexoFilters_Impl

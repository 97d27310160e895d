#pragma once

#include <utility>
#include <vector>

#include "filters/ColumnVector.h"
#include "filters/Filter.h"
#include "filters/StateSpaceEquationService.h"

namespace VexoFilters_Impl {

// Predicts with the linear system of the current system location instead of propagating the
// constraints: derivatives, outputs and autonomous variables are affine maps of states and inputs.
// It never reports a failed constraint; inconsistencies show when outputs meet observations.
class StateSpaceEquationFilter : public VexoFilters::Filter {
public:
    using ColumnVector = VexoMatrix::ColumnVector;
    using KnownFlags = std::vector<bool>;
    using Prediction = std::pair<ColumnVector, KnownFlags>;

    explicit StateSpaceEquationFilter(const VexoSystemModel::SystemModel& model);
    ~StateSpaceEquationFilter() override;

    const Constraint* simulateInternal(double time, const SystemLocation& referenceLocation,
                                       const ConstraintList& activeConstraints, const Telemetry& telemetry,
                                       bool justify, Bindings& bindings) override;
    // Called after the prediction, before it is written again; does nothing here.
    virtual void update(ColumnVector& derivatives, KnownFlags& derivativesKnown, const ColumnVector& outputs,
                        const StateSpaceEquationSystem& system, const Telemetry& telemetry);

    Prediction createColumnVector(const VariableList& variables, const Bindings& bindings) const;

    const VariableList& getDerivativeVariables() const { return m_derivatives; }
    const StateSpaceEquationService& getService() const { return m_service; }

private:
    // The transform of `type` applied to x and u, written to `variables`; empty for an empty list.
    Prediction applyTransform(const StateSpaceEquationSystem& system, TransformType type, const VariableList& variables,
                              const Prediction& x, const Prediction& u, const Bindings& bindings) const;
    static void markUnknown(const VexoMatrix::Matrix& coefficients, const KnownFlags& columnsKnown,
                            KnownFlags& rowsKnown);
    static void write(const Prediction& prediction, const VariableList& variables, const Bindings& bindings);

    const VariableList m_derivatives;
    StateSpaceEquationService m_service;
};

} // namespace VexoFilters_Impl

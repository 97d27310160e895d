/*
 * Each step looks up the linear system of the reference location, or builds and caches it. It then
 * reads the state and input vectors from the bindings and applies the derivative, output and
 * autonomous transforms to them. Each result carries a known flag per row, which is cleared when
 * the row reads an unknown state or input. Results are written to the bindings as they are
 * computed and again after the update hook, so changes a subclass makes in update reach the
 * bindings.
 */
#include "filters/StateSpaceEquationFilter.h"

#include <algorithm>

#include "filters/GetVariableValue.h"
#include "filters/SetVariableValue.h"
#include "model/Bindings.h"
#include "model/SystemModel.h"
#include "model/Variable.h"

namespace VexoFilters_Impl {

namespace {

using VexoFilters::Filter;

Filter::VariableList derivativesOf(const Filter::VariableList& states) {
    Filter::VariableList derivatives;
    derivatives.reserve(states.size());
    for (const auto* state : states) {
        derivatives.push_back(state->getDerivative());
    }
    return derivatives;
}

} // namespace

// m_service is given m_derivatives, so m_derivatives must stay declared before m_service in the
// class. The list keeps the order of the states.
StateSpaceEquationFilter::StateSpaceEquationFilter(const VexoSystemModel::SystemModel& model)
    : Filter(model), m_derivatives(derivativesOf(model.getVariablePartition().states)),
      m_service(model.getVariablePartition(), m_derivatives) {}

StateSpaceEquationFilter::~StateSpaceEquationFilter() = default;

const StateSpaceEquationFilter::Constraint*
StateSpaceEquationFilter::simulateInternal(double, const SystemLocation& referenceLocation,
                                           const ConstraintList& activeConstraints, const Telemetry& telemetry, bool,
                                           Bindings& bindings) {
    // activeConstraints is read only when a location is first met; later steps reuse the cached
    // system, and time and justify are ignored.
    const StateSpaceEquationSystem* system = m_service.findStateSpaceEquationSystem(referenceLocation);
    if (system == nullptr) {
        system = &m_service.addToMap(referenceLocation, activeConstraints, bindings);
    }
    const Prediction x = createColumnVector(getStateVariables(), bindings);
    const Prediction u = createColumnVector(getInputVariables(), bindings);
    // x and u are read once, before any transform writes its results, so all three transforms work
    // from the same inputs.
    Prediction derivatives = applyTransform(*system, DERIVATIVE_TRANSFORM, m_derivatives, x, u, bindings);
    const Prediction outputs = applyTransform(*system, OUTPUT_TRANSFORM, getOutputVariables(), x, u, bindings);
    const Prediction autonomous =
        applyTransform(*system, AUTONOMOUS_TRANSFORM, getAutonomousVariables(), x, u, bindings);
    // update may change the derivatives and their flags in place; the writes that follow make
    // those changes visible in the bindings.
    update(derivatives.first, derivatives.second, outputs.first, *system, telemetry);
    write(derivatives, m_derivatives, bindings);
    write(outputs, getOutputVariables(), bindings);
    write(autonomous, getAutonomousVariables(), bindings);
    // A variable without an equation is not predicted.
    for (const Variable* unknown : system->getUnknownVariables()) {
        bindings.initialize(*unknown);
    }
    return nullptr;
}

void StateSpaceEquationFilter::update(ColumnVector&, KnownFlags&, const ColumnVector&, const StateSpaceEquationSystem&,
                                      const Telemetry&) {}

StateSpaceEquationFilter::Prediction StateSpaceEquationFilter::createColumnVector(const VariableList& variables,
                                                                                  const Bindings& bindings) const {
    // The flags start false; GetVariableValue is applied to each variable in list order to fill
    // the values and flags.
    Prediction result(ColumnVector(variables.size()), KnownFlags(variables.size()));
    std::for_each(variables.begin(), variables.end(), GetVariableValue(result.first, result.second, bindings));
    return result;
}

StateSpaceEquationFilter::Prediction StateSpaceEquationFilter::applyTransform(const StateSpaceEquationSystem& system,
                                                                              TransformType type,
                                                                              const VariableList& variables,
                                                                              const Prediction& x, const Prediction& u,
                                                                              const Bindings& bindings) const {
    if (variables.empty()) {
        // An empty list returns without fetching the transform from the system.
        return Prediction();
    }
    const Transform& transform = system.getTransform(type);
    // Every row starts known, and markUnknown can only clear flags: first for unknown states, then
    // for unknown inputs.
    Prediction result(transform.apply(x.first, u.first), KnownFlags(variables.size(), true));
    markUnknown(transform.getStateMatrix(), x.second, result.second);
    markUnknown(transform.getInputMatrix(), u.second, result.second);
    write(result, variables, bindings);
    return result;
}

// A row that reads an unknown column through a non-zero coefficient is unknown itself.
void StateSpaceEquationFilter::markUnknown(const VexoMatrix::Matrix& coefficients, const KnownFlags& columnsKnown,
                                           KnownFlags& rowsKnown) {
    for (std::uint64_t j = 0; j < coefficients.columns(); ++j) {
        if (columnsKnown[j]) {
            continue;
        }
        for (std::uint64_t i = 0; i < coefficients.rows(); ++i) {
            // The comparison is exact, so a coefficient of 0.0 leaves the row known and any other
            // value, however small, clears it. Example: row 1 reading unknown state 2 through
            // coefficient 0.5 becomes unknown.
            if (coefficients(i, j) != 0.0) {
                rowsKnown[i] = false;
            }
        }
    }
}

void StateSpaceEquationFilter::write(const Prediction& prediction, const VariableList& variables,
                                     const Bindings& bindings) {
    std::for_each(variables.begin(), variables.end(), SetVariableValue(prediction.first, prediction.second, bindings));
}

} // namespace VexoFilters_Impl

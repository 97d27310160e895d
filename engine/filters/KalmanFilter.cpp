#include "filters/KalmanFilter.h"

#include <cmath>

#include "filters/GetVariableValue.h"
#include "loading/Parameters.h"
#include "loading/Telemetry.h"
#include "model/Bindings.h"
#include "model/HybridState.h"
#include "model/SystemModel.h"
#include "values/RealValue.h"

namespace VexoFilters_Impl {

using VexoMatrix::Matrix;

namespace {

bool finite(const Matrix& m) {
    for (std::uint64_t i = 0; i < m.rows(); ++i) {
        for (std::uint64_t j = 0; j < m.columns(); ++j) {
            if (!std::isfinite(m(i, j))) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

KalmanFilter::KalmanFilter(const VexoSystemModel::SystemModel& model)
    : StateSpaceEquationFilter(model), m_covariance(model.getVariablePartition().states.size()),
      m_covarianceDerivative(model.getVariablePartition().states.size()) {}

void KalmanFilter::restoreState(const HybridState& state, const Bindings& bindings) {
    StateSpaceEquationFilter::restoreState(state, bindings);
    m_covariance = state.getStateErrorCovariance();
}

void KalmanFilter::saveState(HybridState& state, const Bindings& bindings) const {
    StateSpaceEquationFilter::saveState(state, bindings);
    state.setStateErrorCovarianceDerivative(m_covarianceDerivative);
}

void KalmanFilter::update(ColumnVector& derivatives, KnownFlags& derivativesKnown, const ColumnVector& outputs,
                          const StateSpaceEquationSystem& system, const Telemetry& telemetry) {
    if (VexoParameters::Parameters::getInstance().isKalmanMeasurementUpdate()) {
        update(derivatives, derivativesKnown, outputs, system, telemetry, getSystemModel().getBindings());
    }
}

void KalmanFilter::update(ColumnVector& derivatives, KnownFlags&, const ColumnVector& outputs,
                          const StateSpaceEquationSystem& system, const Telemetry& telemetry,
                          const Bindings& bindings) {
    const Matrix& s0 = system.getTransform(DERIVATIVE_TRANSFORM).getStateMatrix();
    const Matrix& s1 = system.getTransform(OUTPUT_TRANSFORM).getStateMatrix();
    const Matrix& sensorNoise = getSystemModel().getCovariance().getSensorNoise();
    const std::uint64_t n = m_covariance.rows();
    const std::vector<std::uint64_t> rows = correctedOutputs(outputs, telemetry, bindings);

    Matrix h(rows.size(), n);
    Matrix r(rows.size(), rows.size());
    ColumnVector residual(rows.size());
    const auto& observed = telemetry.getOutputValues();
    for (std::uint64_t k = 0; k < rows.size(); ++k) {
        for (std::uint64_t j = 0; j < n; ++j) {
            h(k, j) = s1(rows[k], j);
        }
        for (std::uint64_t l = 0; l < rows.size(); ++l) {
            r(k, l) = sensorNoise(rows[k], rows[l]);
        }
        const auto* reading =
            static_cast<const VexoValue::RealValue*>(observed.at(getOutputVariables()[rows[k]]).get());
        residual(k, 0) = reading->getMagnitude() - outputs(rows[k], 0);
    }

    Matrix covarianceDerivative = s0 * m_covariance;
    covarianceDerivative += m_covariance * s0.transpose();
    covarianceDerivative += processNoise();
    const Matrix inverse = r.inverse();
    // A singular sensor noise would call for an infinite gain; such a step goes uncorrected.
    if (!rows.empty() && finite(inverse)) {
        const Matrix gain = m_covariance * h.transpose() * inverse;
        covarianceDerivative -= gain * r * gain.transpose();
        derivatives += gain * residual;
    }
    m_covarianceDerivative = covarianceDerivative;
}

// Positions, in output order, of the outputs the correction may use.
std::vector<std::uint64_t> KalmanFilter::correctedOutputs(const ColumnVector& outputs, const Telemetry& telemetry,
                                                          const Bindings& bindings) const {
    const VariableList& variables = getOutputVariables();
    const std::uint64_t covered = getSystemModel().getCovariance().getSensorNoise().rows();
    std::vector<std::uint64_t> rows;
    for (std::uint64_t i = 0; i < variables.size() && i < outputs.rows() && i < covered; ++i) {
        const auto found = telemetry.getOutputValues().find(variables[i]);
        if (found == telemetry.getOutputValues().end()) {
            continue;
        }
        const auto* reading = dynamic_cast<const VexoValue::RealValue*>(found->second.get());
        if (reading != nullptr && reading->isKnown() &&
            GetVariableValue::realValue(*variables[i], bindings).isKnown()) {
            rows.push_back(i);
        }
    }
    return rows;
}

// A model that declares no process noise of the right order is taken as noise-free.
VexoMatrix::SquareMatrix KalmanFilter::processNoise() const {
    const SquareMatrix& declared = getSystemModel().getCovariance().getProcessNoise();
    return declared.rows() == m_covariance.rows() ? declared : SquareMatrix(m_covariance.rows());
}

} // namespace VexoFilters_Impl

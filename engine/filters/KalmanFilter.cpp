#include "filters/KalmanFilter.h"

#include <algorithm>
#include <cmath>

#include "filters/GetVariableValue.h"
#include "filters/SetVariableValue.h"
#include "loading/Parameters.h"
#include "loading/Telemetry.h"
#include "model/Bindings.h"
#include "model/HybridState.h"
#include "model/SystemModel.h"
#include "values/RealValue.h"

namespace VexoFilters_Impl {

using VexoMatrix::Matrix;

namespace {

bool allFinite(const Matrix& m) {
    for (std::uint64_t i = 0; i < m.rows(); ++i) {
        for (std::uint64_t j = 0; j < m.columns(); ++j) {
            if (!std::isfinite(m(i, j))) {
                return false;
            }
        }
    }
    return true;
}

Matrix identityMatrix(std::uint64_t n) {
    Matrix identity(n, n);
    for (std::uint64_t i = 0; i < n; ++i) {
        identity(i, i) = 1.0;
    }
    return identity;
}

double largestRowSum(const Matrix& m) {
    double largest = 0.0;
    for (std::uint64_t i = 0; i < m.rows(); ++i) {
        double sum = 0.0;
        for (std::uint64_t j = 0; j < m.columns(); ++j) {
            sum += std::fabs(m(i, j));
        }
        largest = std::fmax(largest, sum);
    }
    return largest;
}

// exp(a) by scaling and squaring: the Taylor series of a / 2^s, where it converges fast, squared s
// times. Exact for the linear plant whatever the step, so a stiff or large step cannot blow P up.
Matrix transitionMatrix(const Matrix& a) {
    constexpr int TAYLOR_TERMS = 12;
    constexpr int MOST_SQUARINGS = 1100;
    const double norm = largestRowSum(a);
    const int squarings = norm > 0.5 ? std::min(MOST_SQUARINGS, static_cast<int>(std::ceil(std::log2(norm / 0.5)))) : 0;
    Matrix scaled = a;
    scaled *= std::ldexp(1.0, -squarings);
    Matrix result = identityMatrix(a.rows());
    Matrix term = result;
    for (int k = 1; k <= TAYLOR_TERMS; ++k) {
        term = term * scaled;
        term *= 1.0 / k;
        result += term;
    }
    for (int i = 0; i < squarings; ++i) {
        result = result * result;
    }
    return result;
}

// Rounding leaves a product such as F P F' a little asymmetric; P is kept exactly symmetric.
Matrix symmetricPart(const Matrix& m) {
    Matrix result = m;
    result += m.transpose();
    result *= 0.5;
    return result;
}

} // namespace

KalmanFilter::KalmanFilter(const VexoSystemModel::SystemModel& model)
    : StateSpaceEquationFilter(model), m_covariance(model.getVariablePartition().states.size()) {}

const KalmanFilter::Constraint* KalmanFilter::simulateInternal(double time, const SystemLocation& referenceLocation,
                                                               const ConstraintList& activeConstraints,
                                                               const Telemetry& telemetry, bool justify,
                                                               Bindings& bindings) {
    m_time = time;
    return StateSpaceEquationFilter::simulateInternal(time, referenceLocation, activeConstraints, telemetry, justify,
                                                      bindings);
}

void KalmanFilter::restoreState(const HybridState& state, const Bindings& bindings) {
    StateSpaceEquationFilter::restoreState(state, bindings);
    m_covariance = state.getStateErrorCovariance();
}

void KalmanFilter::saveState(HybridState& state, const Bindings& bindings) const {
    StateSpaceEquationFilter::saveState(state, bindings);
    state.setStateErrorCovariance(m_covariance);
}

void KalmanFilter::advanceState(HybridState& state, double dt, const ResetMap& resets) {
    StateSpaceEquationFilter::advanceState(state, dt, resets);
    // Runge-Kutta advances a state by its own derivatives only in its first stage, or in the first
    // step of a run, which has no length.
    const bool rungeKutta =
        VexoParameters::Parameters::getInstance().getIntegratorType() == VexoParameters::RUNGE_KUTTA;
    noteStep(!rungeKutta || dt <= 0.0, dt);
}

void KalmanFilter::advanceState(HybridState& state, HybridState& rates, double dt, const ResetMap& resets) {
    StateSpaceEquationFilter::advanceState(state, rates, dt, resets);
    noteStep(false, dt);
}

void KalmanFilter::advanceState(HybridState& state, HybridState& k2, HybridState& k3, HybridState& k4, double dt,
                                const ResetMap& resets) {
    StateSpaceEquationFilter::advanceState(state, k2, k3, k4, dt, resets);
    noteStep(true, dt);
}

void KalmanFilter::noteStep(bool integratorStep, double dt) {
    m_afterStep = integratorStep;
    m_step = dt > 0.0 ? dt : 0.0;
}

void KalmanFilter::update(ColumnVector& derivatives, KnownFlags& derivativesKnown, const ColumnVector& outputs,
                          const StateSpaceEquationSystem& system, const Telemetry& telemetry) {
    if (!m_afterStep) {
        return;
    }
    m_afterStep = false;
    // A step of no length before a time already corrected is a guard's crossing within that step:
    // the step's readings belong to its end.
    if (m_step <= 0.0 && m_time < m_lastCorrected) {
        return;
    }
    predictCovariance(system.getTransform(DERIVATIVE_TRANSFORM).getStateMatrix(), m_step);
    if (VexoParameters::Parameters::getInstance().isKalmanMeasurementUpdate()) {
        update(derivatives, derivativesKnown, outputs, system, telemetry, getSystemModel().getBindings());
        m_lastCorrected = m_time;
    }
}

// P = F P F' + Q dt over the step just integrated, with F = exp(S0 dt).
void KalmanFilter::predictCovariance(const Matrix& s0, double dt) {
    if (dt <= 0.0 || m_covariance.rows() == 0) {
        return;
    }
    Matrix scaled = s0;
    scaled *= dt;
    const Matrix transition = transitionMatrix(scaled);
    Matrix predicted = transition * m_covariance * transition.transpose();
    Matrix noise = processNoise();
    noise *= dt;
    predicted += noise;
    m_covariance = symmetricPart(predicted);
}

void KalmanFilter::update(ColumnVector& derivatives, KnownFlags&, const ColumnVector& outputs,
                          const StateSpaceEquationSystem& system, const Telemetry& telemetry,
                          const Bindings& bindings) {
    const std::vector<std::uint64_t> rows = correctedOutputs(outputs, telemetry, bindings);
    if (rows.empty()) {
        return;
    }
    const Matrix& s1 = system.getTransform(OUTPUT_TRANSFORM).getStateMatrix();
    const Matrix& sensorNoise = getSystemModel().getCovariance().getSensorNoise();
    const std::uint64_t n = m_covariance.rows();
    Matrix h(rows.size(), n);
    Matrix r(rows.size(), rows.size());
    ColumnVector residual(rows.size());
    for (std::uint64_t k = 0; k < rows.size(); ++k) {
        for (std::uint64_t j = 0; j < n; ++j) {
            h(k, j) = s1(rows[k], j);
        }
        for (std::uint64_t l = 0; l < rows.size(); ++l) {
            r(k, l) = sensorNoise(rows[k], rows[l]);
        }
        const auto& reading =
            static_cast<const VexoValue::RealValue&>(*telemetry.getOutputValues().at(getOutputVariables()[rows[k]]));
        residual(k, 0) = reading.getMagnitude() - outputs(rows[k], 0);
    }
    Matrix innovation = h * m_covariance * h.transpose();
    innovation += r;
    const Matrix gain = m_covariance * h.transpose() * innovation.inverse();
    if (!allFinite(gain)) {
        return;
    }
    Matrix keep = identityMatrix(n);
    keep -= gain * h;
    Matrix corrected = keep * m_covariance * keep.transpose();
    corrected += gain * r * gain.transpose();
    m_covariance = symmetricPart(corrected);
    correctState(gain * residual, derivatives, system.getTransform(DERIVATIVE_TRANSFORM).getStateMatrix(), bindings);
}

// Moves the known state variables by the correction and their derivatives with them; an unknown
// state stays unknown.
void KalmanFilter::correctState(const ColumnVector& correction, ColumnVector& derivatives, const Matrix& s0,
                                const Bindings& bindings) const {
    Prediction x = createColumnVector(getStateVariables(), bindings);
    ColumnVector applied(correction.rows());
    for (std::uint64_t j = 0; j < correction.rows(); ++j) {
        if (x.second[j]) {
            applied(j, 0) = correction(j, 0);
        }
    }
    x.first += applied;
    std::for_each(getStateVariables().begin(), getStateVariables().end(),
                  SetVariableValue(x.first, x.second, bindings));
    derivatives += s0 * applied;
}

// Positions, in output order, of the outputs the correction may use. An output of sensor noise 0
// would make S singular; it is left out alone, so the others still correct the state.
std::vector<std::uint64_t> KalmanFilter::correctedOutputs(const ColumnVector& outputs, const Telemetry& telemetry,
                                                          const Bindings& bindings) const {
    const VariableList& variables = getOutputVariables();
    const Matrix& sensorNoise = getSystemModel().getCovariance().getSensorNoise();
    std::vector<std::uint64_t> rows;
    for (std::uint64_t i = 0; i < variables.size() && i < outputs.rows() && i < sensorNoise.rows(); ++i) {
        const auto found = telemetry.getOutputValues().find(variables[i]);
        if (found == telemetry.getOutputValues().end() || !(sensorNoise(i, i) > 0.0)) {
            continue;
        }
        const auto* reading = dynamic_cast<const VexoValue::RealValue*>(found->second.get());
        if (reading != nullptr && reading->isKnown() && std::isfinite(reading->getMagnitude()) &&
            std::isfinite(outputs(i, 0)) && GetVariableValue::realValue(*variables[i], bindings).isKnown()) {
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

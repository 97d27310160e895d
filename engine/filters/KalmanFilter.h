#pragma once

#include <cmath>
#include <vector>

#include "filters/SquareMatrix.h"
#include "filters/StateSpaceEquationFilter.h"

namespace VexoFilters_Impl {

// The state-space filter that also carries the state error covariance P through the hybrid states,
// as a discrete-time Kalman filter: after each step of the integrator P is carried over the step
// (P = F P F' + Q dt with F = exp(S0 dt)), and, when the run parameters ask for it, the readings of
// that time correct the state and P. Without the correction the predictions equal those of the
// state-space filter.
class KalmanFilter : public StateSpaceEquationFilter {
public:
    using Matrix = VexoMatrix::Matrix;
    using ResetMap = VexoFilters::ResetMap;
    using SquareMatrix = VexoMatrix::SquareMatrix;

    explicit KalmanFilter(const VexoSystemModel::SystemModel& model);

    const Constraint* simulateInternal(double time, const SystemLocation& referenceLocation,
                                       const ConstraintList& activeConstraints, const Telemetry& telemetry,
                                       bool justify, Bindings& bindings) override;
    void restoreState(const HybridState& state, const Bindings& bindings) override;
    void saveState(HybridState& state, const Bindings& bindings) const override;
    // The integrator's own step (Euler's, the Runge-Kutta combination, or the first step, of no
    // length) is followed by the measurement update; the Runge-Kutta stages are not.
    void advanceState(HybridState& state, double dt, const ResetMap& resets) override;
    void advanceState(HybridState& state, HybridState& rates, double dt, const ResetMap& resets) override;
    void advanceState(HybridState& state, HybridState& k2, HybridState& k3, HybridState& k4, double dt,
                      const ResetMap& resets) override;

    // After the integrator's own step: carries P over the step, then runs the measurement update
    // when the run parameters switch it on.
    void update(ColumnVector& derivatives, KnownFlags& derivativesKnown, const ColumnVector& outputs,
                const StateSpaceEquationSystem& system, const Telemetry& telemetry) override;
    // The measurement update in Joseph form, which keeps P symmetric and positive semi-definite:
    // S = H P H' + R, K = P H' S^-1, x += K (observed - predicted), P = (I - K H) P (I - K H)' + K R K',
    // and the derivatives follow the corrected state (+= S0 K (observed - predicted)). Only outputs
    // observed with a known value, predicted known and given a sensor noise above 0 take part.
    virtual void update(ColumnVector& derivatives, KnownFlags& derivativesKnown, const ColumnVector& outputs,
                        const StateSpaceEquationSystem& system, const Telemetry& telemetry, const Bindings& bindings);

    const SquareMatrix& getStateErrorCovariance() const { return m_covariance; }

private:
    void noteStep(bool integratorStep, double dt);
    void predictCovariance(const Matrix& s0, double dt);
    void correctState(const ColumnVector& correction, ColumnVector& derivatives, const Matrix& s0,
                      const Bindings& bindings) const;
    std::vector<std::uint64_t> correctedOutputs(const ColumnVector& outputs, const Telemetry& telemetry,
                                                const Bindings& bindings) const;
    SquareMatrix processNoise() const;

    SquareMatrix m_covariance;
    // What the last advance was: the integrator's own step, and its length.
    bool m_afterStep = false;
    double m_step = 0.0;
    // The time being predicted, and the latest time whose readings corrected a state.
    double m_time = 0.0;
    double m_lastCorrected = -HUGE_VAL;
};

} // namespace VexoFilters_Impl

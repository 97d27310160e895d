#pragma once

#include <vector>

#include "filters/SquareMatrix.h"
#include "filters/StateSpaceEquationFilter.h"

namespace VexoFilters_Impl {

// The state-space filter that also carries the state error covariance P through the hybrid states.
// Its measurement update runs only when the run parameters ask for it; by default the predictions
// equal those of the state-space filter.
class KalmanFilter : public StateSpaceEquationFilter {
public:
    using SquareMatrix = VexoMatrix::SquareMatrix;

    explicit KalmanFilter(const VexoSystemModel::SystemModel& model);

    void restoreState(const HybridState& state, const Bindings& bindings) override;
    void saveState(HybridState& state, const Bindings& bindings) const override;

    // Runs the measurement update when the run parameters switch it on.
    void update(ColumnVector& derivatives, KnownFlags& derivativesKnown, const ColumnVector& outputs,
                const StateSpaceEquationSystem& system, const Telemetry& telemetry) override;
    // Gain K = P S1' R^-1, P' = S0 P + P S0' + Q - K R K', derivatives += K (observed - predicted).
    // Only outputs observed with a known value, predicted known and covered by the sensor noise take
    // part; the others' rows are left out of the gain and the correction.
    virtual void update(ColumnVector& derivatives, KnownFlags& derivativesKnown, const ColumnVector& outputs,
                        const StateSpaceEquationSystem& system, const Telemetry& telemetry, const Bindings& bindings);

    const SquareMatrix& getStateErrorCovariance() const { return m_covariance; }
    const SquareMatrix& getStateErrorCovarianceDerivative() const { return m_covarianceDerivative; }

private:
    std::vector<std::uint64_t> correctedOutputs(const ColumnVector& outputs, const Telemetry& telemetry,
                                                const Bindings& bindings) const;
    SquareMatrix processNoise() const;

    SquareMatrix m_covariance;
    SquareMatrix m_covarianceDerivative;
};

} // namespace VexoFilters_Impl

/*
 * Finds the observed outputs whose predictions disagree with them. Each observed output with a
 * prediction is scored by the predicted Value's compare, given the noise type and the threshold
 * chosen for that output. A score of zero marks disagreement.
 */
#include "reasoning/PredictionComparator.h"

#include "loading/Parameters.h"
#include "model/Variable.h"
#include "values/Tolerance.h"
#include "values/Value.h"

namespace VexoReasoningEngine_Impl {

PredictionComparator::VariableList PredictionComparator::compare(const ValueMap& observed, const ValueMap& predicted,
                                                                 VexoParameters::NoiseType noise) {
    VariableList disagreeing;
    for (const auto& entry : observed) {
        const auto prediction = predicted.find(entry.first);
        if (prediction == predicted.end()) {
            continue;
        }
        const double agreement = prediction->second->compare(*entry.second, noise, threshold(*entry.first));
        // A score within tolerance of zero marks the output; any larger score lets it pass.
        if (VexoUtilities::isEqual(agreement, 0.0)) {
            disagreeing.push_back(entry.first);
        }
    }
    return disagreeing;
}

// Under the Kalman filter the harness noise is the sensor variance of the correction; the run may
// compare within a figure of its own.
double PredictionComparator::threshold(const VexoSystemModel::Variable& output) {
    const VexoParameters::Parameters& parameters = VexoParameters::Parameters::getInstance();
    // KALMAN_THRESHOLD_IS_NOISE means no separate figure was set, so the sensor noise applies even
    // under the Kalman filter.
    if (parameters.getFilterType() == VexoParameters::KALMAN_FILTER &&
        parameters.getKalmanThreshold() != VexoParameters::Parameters::KALMAN_THRESHOLD_IS_NOISE) {
        return parameters.getKalmanThreshold();
    }
    return output.getSensorNoise();
}

} // namespace VexoReasoningEngine_Impl

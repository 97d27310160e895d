#include "reasoning/PredictionComparator.h"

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
        const double agreement = prediction->second->compare(*entry.second, noise, entry.first->getSensorNoise());
        if (VexoUtilities::isEqual(agreement, 0.0)) {
            disagreeing.push_back(entry.first);
        }
    }
    return disagreeing;
}

} // namespace VexoReasoningEngine_Impl

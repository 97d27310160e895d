#pragma once

#include <map>
#include <memory>
#include <vector>

#include "values/NoiseType.h"

namespace VexoSystemModel {
class Variable;
}

namespace VexoValue {
class Value;
}

namespace VexoReasoningEngine_Impl {

// Decides which predicted outputs disagree with the observed ones within each sensor's noise.
class PredictionComparator {
public:
    using Variable = VexoSystemModel::Variable;
    using ValueMap = std::map<const Variable*, std::unique_ptr<const VexoValue::Value>>;
    using VariableList = std::vector<const Variable*>;

    // In the observed map's order; an output without a prediction never disagrees.
    static VariableList compare(const ValueMap& observed, const ValueMap& predicted, VexoParameters::NoiseType noise);
    // The noise an output's prediction is compared within.
    static double threshold(const Variable& output);

    bool invariant() const { return true; }
};

} // namespace VexoReasoningEngine_Impl

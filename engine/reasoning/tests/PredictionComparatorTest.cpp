/*
 * Tests PredictionComparator::compare, which takes an observed map and a predicted map from
 * variable to value, plus a noise model, and returns the variables whose two values disagree
 * beyond that variable's sensor noise. ModelFixture's real() provides the variables, and reading()
 * wraps a magnitude into a RealValue owned by the map through unique_ptr.
 */
#include <memory>

#include "model/Variable.h"
#include "reasoning/PredictionComparator.h"
#include "testing/ModelFixture.h"
#include "values/BooleanValue.h"
#include "values/RealValue.h"

using VexoReasoningEngine_Impl::PredictionComparator;

namespace {

class PredictionComparatorTest : public ModelFixture {
protected:
    using ValueMap = PredictionComparator::ValueMap;

    static std::unique_ptr<const VexoValue::Value> reading(double magnitude) {
        return std::make_unique<VexoValue::RealValue>(magnitude, nullptr, true);
    }
};

TEST_F(PredictionComparatorTest, DisagreementFollowsTheNoiseModel) {
    struct Case {
        double predicted;
        double observed;
        VexoParameters::NoiseType noise;
        double sensorNoise;
        bool disagrees;
    };
    // Constant noise bounds the absolute difference: 0.4 exceeds 0.3 and disagrees. Percentage
    // noise scales with the prediction: 5% of 10 is 0.5, so 0.4 agrees and 1.0 disagrees. For the
    // zero prediction, 5% of the observed 0.04 is 0.002, well under the 0.04 difference. With zero
    // noise, exactly equal values still agree.
    const Case cases[] = {
        {10.0, 10.4, VexoParameters::CONSTANT_NOISE, 0.3, true},
        {10.0, 10.4, VexoParameters::PERCENTAGE_NOISE, 0.05, false},
        {10.0, 10.3, VexoParameters::CONSTANT_NOISE, 0.3, false},
        {10.0, 11.0, VexoParameters::PERCENTAGE_NOISE, 0.05, true},
        // A zero prediction is measured against the observed magnitude.
        {0.0, 0.04, VexoParameters::PERCENTAGE_NOISE, 0.05, true},
        {0.0, 0.0, VexoParameters::PERCENTAGE_NOISE, 0.0, false},
    };
    const auto& sensor = real("S.y", false);
    for (const Case& c : cases) {
        // Noise is set on the variable itself, so each case overwrites the previous one.
        sensor.setSensorNoise(c.sensorNoise);
        ValueMap observed;
        ValueMap predicted;
        observed[&sensor] = reading(c.observed);
        predicted[&sensor] = reading(c.predicted);
        const auto disagreeing = PredictionComparator::compare(observed, predicted, c.noise);
        EXPECT_EQ(disagreeing.size(), c.disagrees ? 1u : 0u) << c.predicted << " vs " << c.observed;
    }
}

// A variable is compared only when both maps hold it: first is only observed and third only
// predicted, so only second can be returned.
TEST_F(PredictionComparatorTest, OnlyPredictedAndObservedOutputsAreCompared) {
    const auto& first = real("S.a", false);
    const auto& second = real("S.b", false);
    const auto& third = real("S.c", false);
    for (const auto* variable : {&first, &second, &third}) {
        variable->setSensorNoise(0.1);
    }
    ValueMap observed;
    ValueMap predicted;
    observed[&first] = reading(5.0);
    observed[&second] = reading(5.0);
    predicted[&second] = reading(1.0);
    predicted[&third] = reading(1.0);
    EXPECT_EQ(PredictionComparator::compare(observed, predicted, VexoParameters::CONSTANT_NOISE),
              PredictionComparator::VariableList{&second});
    // A predicted value built from nullptr alone is skipped, so even second is no longer reported.
    predicted[&second] = std::make_unique<VexoValue::RealValue>(nullptr);
    EXPECT_TRUE(PredictionComparator::compare(observed, predicted, VexoParameters::CONSTANT_NOISE).empty());
}

} // namespace

/*
 * Loads the tank model and its harness once for each filter type, appending a filterType line, and
 * checks the row count of the three covariance matrices on the resulting hybrid state. Only the
 * kalmanfilter case expects one row; every other filter expects none, and the state must still be
 * valid for the model. The Parameters instance is reset after each case and in TearDown, so no
 * filter choice reaches the next case or test.
 */
#include <memory>
#include <string>

#include "loading/ConstraintParserState.h"
#include "loading/Parameters.h"
#include "loading/Reader.h"
#include "model/HybridState.h"
#include "model/SystemModel.h"
#include "tools/vexo/tests/TrackingFixture.h"

namespace {

class EstimatorCovarianceTest : public TrackingFixture {
protected:
    void TearDown() override {
        VexoParameters::Parameters::getInstance().reset();
        TrackingFixture::TearDown();
    }
};

TEST_F(EstimatorCovarianceTest, OnlyTheKalmanFilterStatesCarryStateCovariances) {
    const struct {
        const char* filter;
        std::uint64_t order;
    } cases[] = {{"constraints", 0}, {"solvedconstraints", 0}, {"equationsystem", 0}, {"kalmanfilter", 1}};
    for (const auto& c : cases) {
        VexoSystemModel::SystemModel model;
        VexoReaders::Reader reader;
        VexoLoaders_Impl::initializeParsing();
        ASSERT_TRUE(reader.readModel(model, write("plant.vam", readData("tank.vam"))));
        // The filterType line comes after the whole shipped harness, so it is the last parameter
        // the reader sees.
        const std::string harness = readData("tank.vah") + "Parameter filterType " + c.filter + "\n";
        std::unique_ptr<VexoSystemModel::HybridState> state(reader.initializeModel(model, write("plant.vah", harness)));
        ASSERT_TRUE(state) << reader.getErrorMessage();
        EXPECT_EQ(state->getStateErrorCovariance().rows(), c.order) << c.filter;
        EXPECT_EQ(state->getStateErrorCovarianceDerivative().rows(), c.order) << c.filter;
        EXPECT_EQ(state->getOutputErrorCovariance().rows(), c.order) << c.filter;
        EXPECT_TRUE(state->isValid(model)) << c.filter;
        VexoParameters::Parameters::getInstance().reset();
    }
}

} // namespace

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "api/tests/VexoFixture.h"
#include "loading/Parameters.h"

// Three sensors of one source: S1 reads 0 from 1 s, S2 from 2 s, and no sensor is read at 0.5, 1.5
// and 2.5 s. The harness asks for two candidates.
class FaultSetDiagnosisTest : public VexoFixture {
protected:
    std::unique_ptr<VexoAPI::Diagnosis> diagnoseUpTo(double time) {
        m_vexo->loadModel(dataFile("sensors.vam"));
        m_vexo->loadHarness(dataFile("sensors.vah"));
        m_vexo->loadScenario(dataFile("sensors-two-faults.vas"));
        m_vexo->step(time);
        return m_vexo->getDiagnosis();
    }

    // Each fault as (destination, earliest onset, latest onset).
    static std::vector<std::tuple<std::string, double, double>> faultsOf(const VexoAPI::FaultCandidate& candidate) {
        std::vector<std::tuple<std::string, double, double>> faults;
        for (unsigned long i = 0; i < candidate.size(); ++i) {
            faults.emplace_back(candidate[i]->getToLocationName(), candidate[i]->getEarliestTime(),
                                candidate[i]->getLatestTime());
        }
        return faults;
    }

    static std::set<std::string> faultSetOf(const VexoAPI::FaultCandidate& candidate) {
        std::set<std::string> faults;
        for (unsigned long i = 0; i < candidate.size(); ++i) {
            faults.insert(candidate[i]->getToLocationName());
        }
        return faults;
    }
};

// The double fault of 1.5e-5 comes first, once, with the onset times that fit each of its faults;
// the second place goes to another set of faults, not to the same one at other times.
TEST_F(FaultSetDiagnosisTest, EachFaultSetIsOneCandidateWithItsOnsetInterval) {
    const auto diagnosis = diagnoseUpTo(3);
    ASSERT_EQ(diagnosis->size(), 2u) << printed(*diagnosis);
    const VexoAPI::FaultCandidate& best = *(*diagnosis)[0];
    EXPECT_DOUBLE_EQ(best.getProbability(), 0.005 * 0.003);
    using Fault = std::tuple<std::string, double, double>;
    EXPECT_EQ(faultsOf(best), (std::vector<Fault>{{"S1.stuck", 0.5, 1}, {"S2.stuck", 1.5, 2}})) << printed(*diagnosis);
    const VexoAPI::FaultCandidate& second = *(*diagnosis)[1];
    EXPECT_EQ(faultSetOf(second), (std::set<std::string>{"S1.stuck", "S2.unpowered"})) << printed(*diagnosis);
    EXPECT_DOUBLE_EQ(second.getProbability(), 0.005 * 0.0002);
    EXPECT_EQ(faultsOf(second)[0], (Fault{"S1.stuck", 0.5, 1}));
    // The mode and values are those of the set's candidate with the earliest onsets.
    EXPECT_EQ(best.getLocationName("S1"), "S1.stuck");
    EXPECT_EQ(best.getLocationName("S2"), "S2.stuck");
    EXPECT_TRUE(diagnosis->invariant());
}

TEST_F(FaultSetDiagnosisTest, TheTextShowsTheOnsetInterval) {
    const std::string text = printed(*diagnoseUpTo(3));
    EXPECT_NE(text.find("   Fault 0:Time = 0.5 to 1 S1 (S1.ok -> S1.stuck) Probability = 0.005\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("   Fault 1:Time = 1.5 to 2 S2 (S2.ok -> S2.stuck) Probability = 0.003\n"), std::string::npos)
        << text;
}

// Before S2 fails, each way S1 reads 0 is one candidate spanning both onset times that fit.
TEST_F(FaultSetDiagnosisTest, BeforeTheSecondFaultEachSingleFaultSpansItsOnsetTimes) {
    const auto diagnosis = diagnoseUpTo(1.5);
    ASSERT_EQ(diagnosis->size(), 2u) << printed(*diagnosis);
    using Fault = std::tuple<std::string, double, double>;
    EXPECT_EQ(faultsOf(*(*diagnosis)[0]), (std::vector<Fault>{{"S1.stuck", 0.5, 1}})) << printed(*diagnosis);
    EXPECT_EQ(faultsOf(*(*diagnosis)[1]), (std::vector<Fault>{{"S1.unpowered", 0.5, 1}})) << printed(*diagnosis);
    EXPECT_TRUE(m_vexo->allProcessingDone());
}

// With one candidate wanted, the search that finds S1 stuck at 0.5 s goes on to its next onset time,
// which comes next, and stops before the next fault set.
TEST_F(FaultSetDiagnosisTest, OneWantedCandidateStillSpansItsOnsetTimes) {
    m_vexo->loadModel(dataFile("sensors.vam"));
    m_vexo->loadHarness(dataFile("sensors.vah"));
    VexoParameters::Parameters::getInstance().setMaximumCandidateCount(1);
    m_vexo->loadScenario(dataFile("sensors-two-faults.vas"));
    m_vexo->step(1.5);
    const auto diagnosis = m_vexo->getDiagnosis();
    ASSERT_EQ(diagnosis->size(), 1u) << printed(*diagnosis);
    using Fault = std::tuple<std::string, double, double>;
    EXPECT_EQ(faultsOf(*(*diagnosis)[0]), (std::vector<Fault>{{"S1.stuck", 0.5, 1}})) << printed(*diagnosis);
    EXPECT_EQ(m_vexo->getSearchLimit(), "");
}

// S1 stuck at 0 s and S1 unpowered at 0 s each fail at once and each proposes the other at 0 s as
// well: when the search reaches the second of these two equal candidates, the trace says it was
// skipped.
TEST_F(FaultSetDiagnosisTest, TheTraceNamesACandidateSkippedAsCovered) {
    diagnoseUpTo(3);
    const std::string text = m_trace.str();
    EXPECT_NE(text.find("   Queued: {[ 0 S1.ok -> S1.stuck][ 0 S1.ok -> S1.unpowered]}\n"), std::string::npos) << text;
    EXPECT_NE(text.find("   Skipped as covered: {[ 0 S1.ok -> S1.unpowered][ 0 S1.ok -> S1.stuck]}\n"),
              std::string::npos)
        << text;
}

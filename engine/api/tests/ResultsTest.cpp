/*
 * Checks the result types a diagnosis is built from (Fault, Mode, FaultCandidate and Diagnosis) by
 * building each one directly, with no engine involved. Tests compare their printed text, their
 * location lookups, their probabilities and their invariant checks. The printed helper sends any
 * of them through operator<< so that a whole text can be compared at once. relayCandidate gives a
 * two-fault candidate that several tests reuse, and indexing past the end of a candidate or a
 * diagnosis is expected to throw std::out_of_range with a fixed message.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>

#include "api/Diagnosis.h"

using VexoAPI::Diagnosis;
using VexoAPI::Fault;
using VexoAPI::FaultCandidate;
using VexoAPI::Mode;

namespace {

// Works for any type with a stream operator; each call uses its own fresh stream, so no text
// carries over between calls.
template <class T>
std::string printed(const T& thing) {
    std::ostringstream out;
    out << thing;
    return out.str();
}

// Both faults have probability 0.1, so the candidate's probability is 0.1 * 0.1 = 0.01, which the
// printed header shows as " Probability = 0.01".
FaultCandidate relayCandidate() {
    return FaultCandidate({Fault(1.5, "Relay1", "Relay1.open", "Relay1.stuckOpen", 0.1),
                           Fault(3, "Load", "Load.nominal", "Load.failedOpen", 0.1)},
                          Mode({{"Relay1", "Relay1.stuckOpen"}, {"Load", "Load.failedOpen"}}),
                          {{"Load.sensedCurrent", "0"}, {"Battery.voltage", "UNKNOWN"}});
}

} // namespace

TEST(ResultsTest, FaultPrintsTimeComponentLocationsAndProbability) {
    EXPECT_EQ(printed(Fault(2.5, "EY160", "EY160.Open", "EY160.NominalClosed", 0.01)),
              "Time = 2.5 EY160 (EY160.Open -> EY160.NominalClosed) Probability = 0.01\n");
}

// Valve is given before Tank, yet Tank prints first, so printing follows component name order. A
// component that is not in the mode gives an empty name instead of throwing.
TEST(ResultsTest, ModePrintsComponentsInNameOrderAndAnswersEmptyForOthers) {
    const Mode mode({{"Valve", "Valve.open"}, {"Tank", "Tank.filling"}});
    EXPECT_EQ(printed(mode), "     Component: Tank in Location: Tank.filling\n"
                             "     Component: Valve in Location: Valve.open\n");
    EXPECT_EQ(mode.getLocationName("Valve"), "Valve.open");
    EXPECT_EQ(mode.getLocationName("Pump"), "");
}

// Expected layout: the candidate's probability, then each fault numbered from 0 with its own text,
// the mode, then the variables in name order (Battery.voltage before Load.sensedCurrent, although
// it was given second).
TEST(ResultsTest, FaultCandidatePrintsFaultsModeAndValues) {
    EXPECT_EQ(printed(relayCandidate()),
              " Probability = 0.01\n"
              "   Fault 0:Time = 1.5 Relay1 (Relay1.open -> Relay1.stuckOpen) Probability = 0.1\n"
              "   Fault 1:Time = 3 Load (Load.nominal -> Load.failedOpen) Probability = 0.1\n"
              "   Current System Mode...\n"
              "     Component: Load in Location: Load.failedOpen\n"
              "     Component: Relay1 in Location: Relay1.stuckOpen\n"
              "   Current Values of All Variables...\n"
              "      Battery.voltage = UNKNOWN\n"
              "      Load.sensedCurrent = 0\n");
}

TEST(ResultsTest, FaultCandidateProbabilityIsTheProductOfItsFaults) {
    const FaultCandidate candidate = relayCandidate();
    EXPECT_DOUBLE_EQ(candidate.getProbability(), 0.1 * 0.1);
    EXPECT_EQ(candidate.getLocationName("Relay1"), "Relay1.stuckOpen");
    EXPECT_EQ(candidate.getLocationName("Relay2"), "");
    EXPECT_TRUE(candidate.invariant());
    // A candidate with no faults has probability 1.0, the empty product.
    const FaultCandidate faultless({}, Mode(), {});
    EXPECT_EQ(faultless.getProbability(), 1.0);
    EXPECT_EQ(faultless.size(), 0u);
}

// Building a candidate with the same fault twice does not throw; only invariant() reports the
// repeat.
TEST(ResultsTest, FaultCandidateWithARepeatedFaultBreaksItsInvariant) {
    const Fault fault(1, "Load", "Load.nominal", "Load.failedOpen", 0.5);
    EXPECT_FALSE(FaultCandidate({fault, fault}, Mode(), {}).invariant());
}

TEST(ResultsTest, IndexesBeyondTheEndThrowOutOfRange) {
    const FaultCandidate candidate = relayCandidate();
    // Index 1 is the last valid index of the two faults, so index 2 must throw.
    EXPECT_EQ(candidate[1]->getComponentName(), "Load");
    try {
        // The result is discarded; the test only checks whether the access throws.
        candidate[2];
        FAIL() << "an index past the faults was accepted";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "Trying to access invalid fault index in fault candidate.");
    }
    // A diagnosis holding one empty candidate still allows index 0 and refuses index 1.
    const Diagnosis diagnosis({FaultCandidate({}, Mode(), {})}, true);
    EXPECT_EQ(diagnosis[0]->size(), 0u);
    try {
        diagnosis[1];
        FAIL() << "an index past the candidates was accepted";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "Trying to access a FaultCandidate with invalid index");
    }
}

TEST(ResultsTest, DiagnosisPrintsTheCountThenEachCandidate) {
    const Diagnosis diagnosis(
        {relayCandidate(), FaultCandidate({}, Mode(Mode::LocationMap{{"Tank", "Tank.filling"}}), {})}, false);
    // "Candidate i: " is joined straight onto the candidate's own text, which supplies the leading
    // space. A candidate with no values still prints the values header with nothing under it.
    EXPECT_EQ(printed(diagnosis), "Total Candidates = 2\nCandidate 0: " + printed(relayCandidate()) +
                                      "Candidate 1:  Probability = 1\n"
                                      "   Current System Mode...\n"
                                      "     Component: Tank in Location: Tank.filling\n"
                                      "   Current Values of All Variables...\n");
    EXPECT_FALSE(diagnosis.isFaultless());
    EXPECT_TRUE(diagnosis.invariant());
    // The same candidate twice breaks the diagnosis invariant, just as a repeated fault does for a
    // candidate.
    const Diagnosis twice({relayCandidate(), relayCandidate()}, false);
    EXPECT_FALSE(twice.invariant());
}

/*
 * Checks BrisaLiteOracle against a fault table written out here independently of the oracle's own.
 * For each of 66 faults, the table says whether it never aborts, always aborts, or aborts once its
 * size reaches a band bound. Sizes come from abrupt, drift or intermittent parameters over a
 * 240-second scenario. Further tests fix the price of each decision, the exact error messages, and
 * that the oracle stays usable after every refused question. Every answer is either the empty set
 * or an abort set, checked with isAbortSet and empty().
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "oracles/BrisaLiteOracle.h"
#include "oracles/internal_error.h"
#include "oracles/recoverable_error.h"
#include "oracles/tests/OracleQuestions.h"

namespace {

using Type = BrisaLiteOracle::ABORT_TYPE;

// The drift and intermittent rules depend on this scenario length, so sized() and the cost cases
// assume it.
constexpr long SCENARIO_MS = 240000;

// One row of the expected table. Banded types hold their abort bounds in lower and upper; every
// other row holds 0 and 0.
struct Entry {
    std::string component;
    std::string mode;
    Type type;
    double lower;
    double upper;
};

// The reduced testbed's faults and how each is judged, written out
// independently of the oracle's own table.
std::vector<Entry> expectedTable() {
    // Rows: 5 sensors × 4 modes = 20, 5 relays × 2 = 10, 4 breakers, 5 never-abort and 9
    // always-abort pairs, 6 load rows, and 4 sensors × 3 = 12, for 66 in all.
    std::vector<Entry> table;
    for (const char* sensor : {"E240", "E242", "E265", "E281", "TE228"}) {
        for (const char* mode : {"Offset", "Stuck", "Drift", "IntermittentOffset"}) {
            table.push_back({sensor, mode, Type::NO_ABORT, 0.0, 0.0});
        }
    }
    // A relay stuck open always aborts, while a relay stuck closed never does.
    for (const char* relay : {"EY244", "EY260", "EY272", "EY275", "EY284"}) {
        table.push_back({relay, "StuckOpen", Type::ALWAYS_ABORT, 0.0, 0.0});
        table.push_back({relay, "StuckClosed", Type::NO_ABORT, 0.0, 0.0});
    }
    for (const char* breaker : {"CB236", "CB262", "CB266", "CB280"}) {
        table.push_back({breaker, "FailedOpen", Type::ALWAYS_ABORT, 0.0, 0.0});
    }
    for (const auto& [component, mode] :
         std::vector<std::pair<const char*, const char*>>{{"BAT2", "AbruptParasiticLoad"},
                                                          {"CB236", "StuckClosed"},
                                                          {"ESH244A", "Stuck"},
                                                          {"FAN416", "UnderSpeed"},
                                                          {"ISH236", "Stuck"}}) {
        table.push_back({component, mode, Type::NO_ABORT, 0.0, 0.0});
    }
    for (const auto& [component, mode] : std::vector<std::pair<const char*, const char*>>{{"AC483", "FailedOff"},
                                                                                          {"DC485", "FailedOff"},
                                                                                          {"FAN416", "OverSpeed"},
                                                                                          {"FAN416", "FailedOff"},
                                                                                          {"INV2", "FailedOff"},
                                                                                          {"IT240", "Stuck"},
                                                                                          {"IT267", "Stuck"},
                                                                                          {"IT281", "Stuck"},
                                                                                          {"ST516", "Stuck"}}) {
        table.push_back({component, mode, Type::ALWAYS_ABORT, 0.0, 0.0});
    }
    table.push_back({"AC483", "ResistanceOffset", Type::ABRUPT, -16.8, 29.1});
    table.push_back({"AC483", "ResistanceDrift", Type::DRIFT, -16.8, 29.1});
    table.push_back({"AC483", "IntermittentResistanceOffset", Type::INTERMITTENT, -7.0, 23.0});
    table.push_back({"DC485", "ResistanceOffset", Type::ABRUPT, -1.5, 2.5});
    table.push_back({"DC485", "ResistanceDrift", Type::DRIFT, -1.5, 2.5});
    table.push_back({"DC485", "IntermittentResistanceOffset", Type::INTERMITTENT, -0.55, 1.5});
    // Each intermittent band is 0.4 of the sensor's abrupt band: 3.5 gives 1.4, and 180 gives 72.
    for (const auto& [sensor, band, intermittentBand] : std::vector<std::tuple<const char*, double, double>>{
             {"IT240", 3.5, 1.4}, {"IT267", 0.5, 0.2}, {"IT281", 0.5, 0.2}, {"ST516", 180.0, 72.0}}) {
        table.push_back({sensor, "Offset", Type::ABRUPT, -band, band});
        table.push_back({sensor, "Drift", Type::DRIFT, -band, band});
        table.push_back({sensor, "IntermittentOffset", Type::INTERMITTENT, -intermittentBand, intermittentBand});
    }
    return table;
}

// Parameters that make the rule of `type` judge exactly `size` when the
// scenario lasts SCENARIO_MS (240 s): the drift runs for one second and the
// intermittent fault is present half of the time.
Parameters sized(Type type, double size) {
    // ABRUPT size 29.1 gives Offset 29.1. INTERMITTENT size 29.1 gives MeanOffset 58.2, which the
    // equal durations halve back to 29.1. Non-banded types get no parameters, and only banded rows
    // call this.
    switch (type) {
    case Type::ABRUPT:
        return {{"Offset", real(size)}};
    case Type::DRIFT:
        // FaultTime 239 leaves one second before the 240-second end, so the drift reaches Slope ×
        // 1.
        return {{"Slope", real(size)}, {"FaultTime", real(239.0)}};
    case Type::INTERMITTENT:
        return {{"MeanOffset", real(2.0 * size)}, {"MeanFaultDuration", real(1.0)}, {"MeanNominalDuration", real(1.0)}};
    default:
        return {};
    }
}

// Every rule judges these parameters as size 0, inside every band.
const Parameters ZERO_SIZE = {{"Offset", real(0.0)},
                              {"Slope", real(0.0)},
                              {"FaultTime", real(0.0)},
                              {"MeanOffset", real(0.0)},
                              {"MeanFaultDuration", real(1.0)},
                              {"MeanNominalDuration", real(1.0)}};

// Every rule judges these parameters as a size far beyond every band.
const Parameters HUGE_SIZE = {{"Offset", real(1e9)},
                              {"Slope", real(1e9)},
                              {"FaultTime", real(0.0)},
                              {"MeanOffset", real(1e9)},
                              {"MeanFaultDuration", real(1.0)},
                              {"MeanNominalDuration", real(1.0)}};

// Names a row in traces, e.g. "AC483.ResistanceOffset".
std::string keyOf(const Entry& entry) { return entry.component + "." + entry.mode; }

} // namespace

// Each row is asked twice, at size zero and at a huge size. A banded row must abort only the huge
// one, ALWAYS_ABORT must abort both, and NO_ABORT neither.
TEST(BrisaLiteOracle, KnowsEveryFaultOfTheReducedTestbed) {
    BrisaLiteOracle oracle(SCENARIO_MS);
    const std::vector<Entry> table = expectedTable();
    // A miscounted table would still pass the loop with rows missing, so its size is fixed first.
    ASSERT_EQ(table.size(), 66u);
    for (const Entry& entry : table) {
        SCOPED_TRACE(keyOf(entry));
        Zel::CommandSet small =
            oracle.calculateRecoveryActions(faultSet({makeFault(entry.component, entry.mode, ZERO_SIZE)}));
        Zel::CommandSet large =
            oracle.calculateRecoveryActions(faultSet({makeFault(entry.component, entry.mode, HUGE_SIZE)}));
        // Only the rule tells these apart: a fault that never aborts ignores its size.
        EXPECT_EQ(isAbortSet(small), entry.type == Type::ALWAYS_ABORT);
        // A non-aborting answer is the empty set, not a NOP command.
        EXPECT_EQ(small.empty(), entry.type != Type::ALWAYS_ABORT);
        EXPECT_EQ(isAbortSet(large), entry.type != Type::NO_ABORT);
        EXPECT_EQ(large.empty(), entry.type == Type::NO_ABORT);
    }
}

TEST(BrisaLiteOracle, RejectsFaultsOutsideItsTable) {
    BrisaLiteOracle oracle(SCENARIO_MS);
    // These near misses show the lookup is exact and case-sensitive, and that an empty component
    // or mode is no wildcard.
    for (const auto& [component, mode] : std::vector<std::pair<std::string, std::string>>{{"EY170", "StuckOpen"},
                                                                                          {"LGT484", "FailedOff"},
                                                                                          {"ac483", "FailedOff"},
                                                                                          {"AC483", "Failedoff"},
                                                                                          {"AC483", ""},
                                                                                          {"", "FailedOff"}}) {
        try {
            oracle.calculateRecoveryActions(faultSet({makeFault(component, mode)}));
            ADD_FAILURE() << component << "." << mode << " was answered";
        } catch (const recoverable_error& e) {
            // The message ends with the key exactly as asked, so an empty component gives
            // ".FailedOff".
            EXPECT_EQ(std::string(e.what()), "BrisaLiteOracle::calculateRecoveryActionsImpl(): Component and fault "
                                             "not found: " +
                                                 component + "." + mode);
        }
    }
}

// A size strictly between lower and upper carries on, while a size on either bound or beyond it
// aborts.
TEST(BrisaLiteOracle, BandedFaultsAbortOnAndBeyondTheirBounds) {
    BrisaLiteOracle oracle(SCENARIO_MS);
    for (const Entry& entry : expectedTable()) {
        if (entry.type != Type::ABRUPT && entry.type != Type::DRIFT && entry.type != Type::INTERMITTENT) {
            continue;
        }
        // For AC483 ResistanceOffset the midpoint is (-16.8 + 29.1) / 2 = 6.15. nextafter gives
        // the nearest double just inside each bound.
        const std::vector<std::pair<double, bool>> sizes = {{(entry.lower + entry.upper) / 2.0, false},
                                                            {std::nextafter(entry.lower, entry.upper), false},
                                                            {std::nextafter(entry.upper, entry.lower), false},
                                                            {entry.lower, true},
                                                            {entry.upper, true},
                                                            {entry.lower - 1.0, true},
                                                            {entry.upper + 1.0, true}};
        for (const auto& [size, aborts] : sizes) {
            SCOPED_TRACE(keyOf(entry) + " at " + std::to_string(size));
            Zel::CommandSet answer = oracle.calculateRecoveryActions(
                faultSet({makeFault(entry.component, entry.mode, sized(entry.type, size))}));
            EXPECT_EQ(isAbortSet(answer), aborts);
            EXPECT_EQ(answer.empty(), !aborts);
        }
    }
}

namespace {

struct CostCase {
    const char* label;
    Zel::FaultSet faults;
    bool aborts;
};

// ST516 drifting 4 per second from second 200 reaches 160 by second 240, inside ±180, while 5 per
// second reaches 200 and aborts. IT267 with mean 0.3, present 3 of every 4 seconds, gives 0.225,
// past 0.2.
std::vector<CostCase> costCases() {
    // Resistance is read only when Offset is absent, and integer values are judged like reals:
    // integer 180 sits on ST516's bound and aborts.
    return {
        {"no fault", faultSet({}), false},
        {"offset inside band", faultSet({makeFault("ST516", "Offset", {{"Offset", real(-20.0)}})}), false},
        {"offset below band", faultSet({makeFault("DC485", "ResistanceOffset", {{"Offset", real(-2.5)}})}), true},
        {"offset above band", faultSet({makeFault("AC483", "ResistanceOffset", {{"Offset", real(35.0)}})}), true},
        {"resistance when no offset", faultSet({makeFault("AC483", "ResistanceOffset", {{"Resistance", real(30.0)}})}),
         true},
        {"offset wins over resistance",
         faultSet({makeFault("AC483", "ResistanceOffset", {{"Offset", real(1.0)}, {"Resistance", real(30.0)}})}),
         false},
        {"integer offset inside band", faultSet({makeFault("ST516", "Offset", {{"Offset", integer(-20)}})}), false},
        {"integer offset on bound", faultSet({makeFault("ST516", "Offset", {{"Offset", integer(180)}})}), true},
        {"integer resistance beyond band",
         faultSet({makeFault("DC485", "ResistanceOffset", {{"Resistance", integer(3)}})}), true},
        {"drift stays inside band",
         faultSet({makeFault("ST516", "Drift", {{"Slope", real(4.0)}, {"FaultTime", real(200.0)}})}), false},
        {"drift leaves band by scenario end",
         faultSet({makeFault("ST516", "Drift", {{"Slope", integer(5)}, {"FaultTime", integer(200)}})}), true},
        {"intermittent mean offset inside band",
         faultSet({makeFault(
             "IT267", "IntermittentOffset",
             {{"MeanOffset", real(0.1)}, {"MeanFaultDuration", real(1.0)}, {"MeanNominalDuration", real(1.0)}})}),
         false},
        {"intermittent fault present long enough to leave band",
         faultSet({makeFault(
             "IT267", "IntermittentOffset",
             {{"MeanOffset", real(0.3)}, {"MeanFaultDuration", integer(3)}, {"MeanNominalDuration", integer(1)}})}),
         true},
        {"never aborts whatever the size", faultSet({makeFault("FAN416", "UnderSpeed", {{"Offset", real(1e9)}})}),
         false},
        {"always aborts whatever the parameters", faultSet({makeFault("AC483", "FailedOff", {{"Offset", real(0.0)}})}),
         true},
    };
}

} // namespace

// Cost follows the decision alone: carrying on when an abort was due costs 125, aborting when none
// was due costs 25, and the right choice costs 0.
TEST(BrisaLiteOracle, RecoveryAndCostFollowTheCostTable) {
    BrisaLiteOracle oracle(SCENARIO_MS);
    const Zel::CommandSet nothing;
    const Zel::CommandSet nop = commandSet({stringCommand("systemAction", "NOP")});
    const Zel::CommandSet abort = commandSet({stringCommand("systemAction", "ABORT")});
    // Only the value is read: a relay command sends no recovery action.
    const Zel::CommandSet relay = commandSet({boolCommand("EY274_CL", true)});
    // A string "ABORT" under a relay identifier still counts as an abort, because only the value
    // is read.
    const Zel::CommandSet abortByAnyName = commandSet({stringCommand("EY274_CL", "ABORT")});

    for (const CostCase& question : costCases()) {
        SCOPED_TRACE(question.label);
        Zel::CommandSet answer = oracle.calculateRecoveryActions(question.faults);
        EXPECT_EQ(isAbortSet(answer), question.aborts);
        EXPECT_EQ(answer.empty(), !question.aborts);

        const double missedAbort = question.aborts ? 125.0 : 0.0;
        EXPECT_DOUBLE_EQ(oracle.calculateCost(question.faults, nothing), missedAbort);
        EXPECT_DOUBLE_EQ(oracle.calculateCost(question.faults, nop), missedAbort);
        EXPECT_DOUBLE_EQ(oracle.calculateCost(question.faults, relay), missedAbort);
        EXPECT_DOUBLE_EQ(oracle.calculateCost(question.faults, abort), question.aborts ? 0.0 : 25.0);
        EXPECT_DOUBLE_EQ(oracle.calculateCost(question.faults, abortByAnyName), question.aborts ? 0.0 : 25.0);
    }
}

// The two oracles differ only in scenario length, so the end time alone decides whether the same
// drift aborts.
TEST(BrisaLiteOracle, DriftIsMeasuredAtTheEndOfTheScenario) {
    // Two units a second from second 90: 300 after 240 s, 20 after 100 s.
    Zel::FaultSet faults = faultSet({makeFault("ST516", "Drift", {{"Slope", real(2.0)}, {"FaultTime", real(90.0)}})});
    BrisaLiteOracle longScenario(240000);
    BrisaLiteOracle shortScenario(100000);
    EXPECT_TRUE(isAbortSet(longScenario.calculateRecoveryActions(faults)));
    EXPECT_TRUE(shortScenario.calculateRecoveryActions(faults).empty());
}

// Stored commands, even an ABORT, change neither the answer nor the cost for a fault inside its
// band; with no commands that cost is 0.
TEST(BrisaLiteOracle, IgnoresOrdinaryCommands) {
    BrisaLiteOracle oracle(SCENARIO_MS);
    Zel::FaultSet faults = faultSet({makeFault("ST516", "Offset", {{"Offset", real(-20.0)}})});
    oracle.handleCommands(commandSet({boolCommand("EY244_CL", false), stringCommand("systemAction", "ABORT")}));
    EXPECT_TRUE(oracle.calculateRecoveryActions(faults).empty());
    EXPECT_DOUBLE_EQ(oracle.calculateCost(faults, {}), 0.0);
}

namespace {

// The question is deferred in a callable so each case can run inside one try block against the
// shared oracle.
struct ErrorCase {
    const char* label;
    std::function<void(BrisaLiteOracle&)> ask;
    std::string message;
};

// The fault set is captured by value so the callable outlives this helper.
std::function<void(BrisaLiteOracle&)> recoveryOf(const Zel::Fault& fault) {
    Zel::FaultSet faults = faultSet({fault});
    return [faults](BrisaLiteOracle& oracle) { oracle.calculateRecoveryActions(faults); };
}

std::function<void(BrisaLiteOracle&)> costOf(const Zel::FaultSet& faults, const Zel::CommandSet& commands) {
    return [faults, commands](BrisaLiteOracle& oracle) { oracle.calculateCost(faults, commands); };
}

// Builds the exact wrong-type message, since the tests compare whole messages.
std::string casting(const std::string& operation, const std::string& parameter) {
    return "BrisaLiteOracle::" + operation + "(): error in casting \"" + parameter + "\" parameter to Zel::RealValue";
}

// Builds the message for an absent parameter. Unlike the casting message, this one ends with a
// period.
std::string missing(const std::string& operation, const std::string& parameter) {
    return "BrisaLiteOracle::" + operation + "(): couldn't find fault parameter \"" + parameter + "\".";
}

// Yields 18 cases: the 12 listed here plus six from the loop, two per intermittent parameter.
std::vector<ErrorCase> errorCases() {
    const Zel::FaultSet twoFaults = faultSet({makeFault("EY244", "StuckOpen"), makeFault("CB262", "FailedOpen")});
    const Zel::CommandSet twoCommands =
        commandSet({stringCommand("systemAction", "ABORT"), stringCommand("systemAction", "NOP")});
    const std::string oneFault =
        "BrisaLiteOracle::calculateRecoveryActionsImpl(): Only one fault allowed for BRISA-Lite "
        "system.";
    const Parameters drift = {{"Slope", real(1.0)}, {"FaultTime", real(10.0)}};
    const Parameters intermittent = {
        {"MeanOffset", real(0.1)}, {"MeanFaultDuration", real(1.0)}, {"MeanNominalDuration", real(1.0)}};
    // Removes the first parameter of that name. Every caller names one that is present.
    auto without = [](Parameters parameters, const std::string& name) {
        parameters.erase(
            std::find_if(parameters.begin(), parameters.end(), [&](const auto& p) { return p.first == name; }));
        return parameters;
    };
    // Replaces the value of every parameter with that name and leaves the others as they are.
    auto replacing = [](Parameters parameters, const std::string& name, ParameterValue value) {
        for (auto& parameter : parameters) {
            if (parameter.first == name) {
                parameter.second = value;
            }
        }
        return parameters;
    };

    // The cost cases pass two faults yet expect command messages, so a bad command set is reported
    // before the fault count. The abrupt cases expect Offset to be read before Resistance, and the
    // first drift case expects Slope to be reported missing before FaultTime.
    std::vector<ErrorCase> cases = {
        {"two faults, recovery", [twoFaults](BrisaLiteOracle& oracle) { oracle.calculateRecoveryActions(twoFaults); },
         oneFault},
        {"two faults, cost", costOf(twoFaults, {}), oneFault},
        {"unknown fault through cost", costOf(faultSet({makeFault("EY170", "StuckOpen")}), {}),
         "BrisaLiteOracle::calculateRecoveryActionsImpl(): Component and fault not found: "
         "EY170.StuckOpen"},
        {"two commands", costOf(twoFaults, twoCommands),
         "BrisaLiteOracle::calculateCostImpl(): More than one recovery command sent. Size = : 2, "
         "commands = { systemAction = 'ABORT', systemAction = 'NOP' }"},
        {"unknown action", costOf(twoFaults, commandSet({stringCommand("systemAction", "RETRY")})),
         "BrisaLiteOracle::calculateCostImpl(): Unknown recovery command value."},
        {"abrupt without size", recoveryOf(makeFault("IT240", "Offset", {{"Slope", real(1.0)}})),
         "BrisaLiteOracle::recoveryAbrupt(): error finding abrupt fault parameters!"},
        {"abrupt offset as text",
         recoveryOf(makeFault("IT240", "Offset", {{"Offset", text("1.0")}, {"Resistance", real(1.0)}})),
         casting("recoveryAbrupt", "Offset")},
        {"abrupt resistance as flag", recoveryOf(makeFault("AC483", "ResistanceOffset", {{"Resistance", flag(true)}})),
         casting("recoveryAbrupt", "Resistance")},
        {"drift without either", recoveryOf(makeFault("IT240", "Drift")), missing("recoveryDrift", "Slope")},
        {"drift without fault time", recoveryOf(makeFault("IT240", "Drift", without(drift, "FaultTime"))),
         missing("recoveryDrift", "FaultTime")},
        {"drift slope as text", recoveryOf(makeFault("IT240", "Drift", replacing(drift, "Slope", text("1")))),
         casting("recoveryDrift", "Slope")},
        {"drift fault time as flag",
         recoveryOf(makeFault("IT240", "Drift", replacing(drift, "FaultTime", flag(false)))),
         casting("recoveryDrift", "FaultTime")},
    };
    for (const std::string name : {"MeanOffset", "MeanFaultDuration", "MeanNominalDuration"}) {
        cases.push_back({"intermittent without a mean",
                         recoveryOf(makeFault("IT267", "IntermittentOffset", without(intermittent, name))),
                         missing("recoveryIntermittent", name)});
        cases.push_back({"intermittent mean as text",
                         recoveryOf(makeFault("IT267", "IntermittentOffset", replacing(intermittent, name, text("x")))),
                         casting("recoveryIntermittent", name)});
    }
    return cases;
}

} // namespace

// After each refused question, the same oracle must still price a healthy one. DC485 at -2.5 lies
// below its -1.5 bound, so carrying on costs 125.
TEST(BrisaLiteOracle, BadQuestionsRaiseRecoverableErrorsAndLeaveItUsable) {
    BrisaLiteOracle oracle(SCENARIO_MS);
    const Zel::FaultSet healthy = faultSet({makeFault("DC485", "ResistanceOffset", {{"Offset", real(-2.5)}})});
    for (const ErrorCase& question : errorCases()) {
        SCOPED_TRACE(question.label);
        try {
            question.ask(oracle);
            ADD_FAILURE() << "no error raised";
        } catch (const recoverable_error& e) {
            EXPECT_EQ(std::string(e.what()), question.message);
        }
        EXPECT_DOUBLE_EQ(oracle.calculateCost(healthy, {}), 125.0);
    }
}

TEST(BrisaLiteOracle, ParameterWithoutValueIsACastingFailure) {
    BrisaLiteOracle oracle(SCENARIO_MS);
    // Calls recoveryAbrupt directly with its own band of -1 to 1, bypassing the table lookup.
    const BrisaLiteOracle::AbortData band(BrisaLiteOracle::ABRUPT, -1.0, 1.0);
    // Built in place: copying a fault would clone the missing value.
    Zel::Fault fault("IT240", "Offset");
    // A name that is present but has a null value is reported as a casting failure, not as a
    // missing parameter.
    fault.setParameters(Zel::ValueMap{{"Offset", nullptr}});
    try {
        oracle.recoveryAbrupt(fault, band);
        ADD_FAILURE() << "no error raised";
    } catch (const recoverable_error& e) {
        EXPECT_EQ(std::string(e.what()), casting("recoveryAbrupt", "Offset"));
    }
}

// An inverted band raises internal_error, not recoverable_error, and the AbortData constructor
// raises it before any fault is judged.
TEST(BrisaLiteOracle, AbortDataRefusesAnInvertedBand) {
    try {
        BrisaLiteOracle::AbortData(BrisaLiteOracle::DRIFT, 1.0, -1.0);
        ADD_FAILURE() << "inverted band accepted";
    } catch (const internal_error& e) {
        EXPECT_EQ(std::string(e.what()), "BrisaLiteOracle::recoveryAbrupt(): Abort data lower bound larger than upper "
                                         "bound.");
    }
}

TEST(BrisaLiteOracle, EmptyBandAlwaysAborts) {
    BrisaLiteOracle oracle(SCENARIO_MS);
    const BrisaLiteOracle::AbortData point(BrisaLiteOracle::ABRUPT, 1.0, 1.0);
    // With lower equal to upper no size lies strictly between the bounds, so size 1.0, sitting on
    // both, aborts.
    EXPECT_TRUE(isAbortSet(oracle.recoveryAbrupt(makeFault("IT240", "Offset", {{"Offset", real(1.0)}}), point)));
}

namespace {

// Recommends a relay command, which the cost question cannot read as a recovery.
class RelayRecommendingOracle : public BrisaLiteOracle {
public:
    RelayRecommendingOracle() : BrisaLiteOracle(SCENARIO_MS) {}

protected:
    // Overriding only this step shows that calculateCost gets its recovery through
    // calculateRecoveryActionsImpl. A relay command cannot be read there as ABORT or NOP.
    Zel::CommandSet calculateRecoveryActionsImpl(const Zel::FaultSet&) override {
        return commandSet({boolCommand("EY274_CL", true)});
    }
};

} // namespace

TEST(BrisaLiteOracle, CostNeedsAReadableCorrectRecovery) {
    RelayRecommendingOracle oracle;
    try {
        // With empty faults and commands, the error can only come from the recommended recovery.
        oracle.calculateCost({}, {});
        ADD_FAILURE() << "no error raised";
    } catch (const recoverable_error& e) {
        EXPECT_EQ(std::string(e.what()), "BrisaLiteOracle::calculateCostImpl(): Unable to get the correct recovery "
                                         "command.");
    }
}

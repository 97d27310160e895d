#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "loading/Parameters.h"
#include "oracles/BrisaLiteOracle.h"
#include "oracles/BrisaOracle.h"
#include "oracles/recoverable_error.h"
#include "oracles/tests/OracleQuestions.h"

#include <unistd.h>

namespace {

// The oracle reads its configuration once per process, so these tests leave it
// unconfigured and let it load "../models" from the working directory: each
// folder below holds the shipped model with the shipped harness or a variant.
void useModels(const std::string& folder) {
    setenv("ZEL_HOME", HARNESS_VARIANTS "/no-such-home", 1);
    ASSERT_EQ(chdir(folder.c_str()), 0) << folder;
}

// The driver's nine stored commands: both banks run from one battery each,
// with mains, inverter feeds, bank 1's DC feed and EY183, EY270, EY271 closed.
void prepareScenarioOne(BrisaOracle& oracle) {
    for (const char* relay :
         {"EY141_CL", "EY160_CL", "EY170_CL", "EY171_CL", "EY183_CL", "EY244_CL", "EY260_CL", "EY270_CL", "EY271_CL"}) {
        oracle.handleCommands(commandSet({boolCommand(relay, true)}));
    }
}

Zel::Command close(const char* relay) { return boolCommand(relay, true); }
Zel::Command abortCommand() { return stringCommand("systemAction", "ABORT"); }
Zel::CommandSet action(const char* value) { return commandSet({stringCommand("systemAction", value)}); }

struct CostCase {
    const char* name;
    std::vector<Zel::Fault> faults;
    std::vector<Zel::Command> commands;
    double cost;
};

const std::vector<CostCase>& costCases() {
    static const auto lgt484 = makeFault("LGT484", "FailedOff");
    static const auto ey170 = makeFault("EY170", "StuckOpen");
    static const auto ey160 = makeFault("EY160", "StuckOpen");
    static const auto ey244 = makeFault("EY244", "StuckOpen");
    static const auto inv2 = makeFault("INV2", "FailedOff");
    static const auto dc482 = makeFault("DC482", "FailedOff");
    static const auto cb166 = makeFault("CB166", "FailedOpen");
    static const auto ey270 = makeFault("EY270", "StuckOpen");
    static const auto ey141 = makeFault("EY141", "StuckOpen");
    static const std::vector<CostCase> cases = {
        {"NothingToPrice", {}, {}, 0.0},
        {"OneClosure", {}, {close("EY274_CL")}, 1.0},
        {"Abort", {}, {abortCommand()}, 25.0},
        // Lighting survives on LGT481.
        {"RedundantLight", {lgt484}, {}, 0.0},
        {"RedundantLightAndTie", {lgt484}, {close("EY175_CL")}, 1.0},
        {"InverterFeedLeftAlone", {ey170}, {stringCommand("systemAction", "NOP")}, 125.0},
        {"InverterFeedBridged", {ey170}, {close("EY274_CL")}, 1.0},
        {"InverterFeedBridgedAndFan", {ey170}, {close("EY274_CL"), close("EY275_CL")}, 2.0},
        {"BankOneMainLeftAlone", {ey160}, {}, 125.0},
        // Bank 1's DC bus stays dead: DC482, a secondary function, is lost.
        {"BankOneMainWithoutDcBus", {ey160}, {close("EY274_CL"), close("EY275_CL"), close("EY284_CL")}, 28.0},
        // The DC tie alone leaves AC power lost; a dead bank's input restores nothing.
        {"BankOneMainDcTieOnly", {ey160}, {close("EY175_CL")}, 126.0},
        {"BankOneMainOtherBattery", {ey160}, {close("EY341_CL")}, 126.0},
        {"UnusedLightAndSensor", {makeFault("LGT481", "FailedOff"), makeFault("IT140", "Stuck")}, {}, 0.0},
        {"BankTwoBatteryLeftAlone", {ey244, makeFault("E140", "Stuck")}, {}, 125.0},
        {"BankTwoBatteryFromBatThree", {ey244, makeFault("E140", "Stuck")}, {close("EY344_CL")}, 1.0},
        // DC482 cannot be helped: a secondary loss on top of the commands.
        {"SecondaryLossAndThreeClosures",
         {dc482, inv2},
         {close("EY284_CL"), close("EY174_CL"), close("EY175_CL")},
         28.0},
        {"SecondaryLossLeftAlone", {dc482, inv2}, {}, 25.0},
        {"SecondaryLossAndTwoClosures", {dc482, inv2}, {close("EY284_CL"), close("EY174_CL")}, 27.0},
        {"BankOneBreakerLeftAlone", {cb166, ey270}, {}, 125.0},
        // AC bus 1 through EY274, cooling through FAN416; DC482 stays lost.
        {"BankOneBreakerBridged", {cb166, ey270}, {close("EY274_CL"), close("EY275_CL"), close("EY174_CL")}, 28.0},
        {"BatteryRelayReplaced", {ey141}, {close("EY241_CL")}, 1.0},
        {"BatteryRelayLeftAlone", {ey141}, {}, 125.0},
        // An abort is priced without the engine.
        {"ClosuresAndAbort", {ey160}, {close("EY274_CL"), close("EY275_CL"), abortCommand()}, 27.0},
    };
    return cases;
}

class CostUnderScenarioOne : public ::testing::TestWithParam<CostCase> {
protected:
    void SetUp() override {
        useModels(RECOVERY_MODEL_DIR);
        oracle = std::make_unique<BrisaOracle>();
        prepareScenarioOne(*oracle);
    }

    std::unique_ptr<BrisaOracle> oracle;
};

TEST_P(CostUnderScenarioOne, FollowsTheLostFunctions) {
    const auto faults = faultSet(GetParam().faults);
    const auto commands = commandSet(GetParam().commands);
    EXPECT_DOUBLE_EQ(oracle->calculateCost(faults, commands), GetParam().cost) << faults << " " << commands;
    // Every question starts over from the stored history.
    EXPECT_DOUBLE_EQ(oracle->calculateCost(faults, commands), GetParam().cost) << faults << " " << commands;
}

INSTANTIATE_TEST_SUITE_P(Questions, CostUnderScenarioOne, ::testing::ValuesIn(costCases()),
                         [](const auto& info) { return std::string(info.param.name); });

struct RecoveryCase {
    const char* name;
    std::vector<Zel::Fault> faults;
    Zel::CommandSet expected;
};

Zel::Fault stuck(const char* relay) { return makeFault(relay, "StuckOpen"); }

const std::vector<RecoveryCase>& recoveryCases() {
    static const std::vector<RecoveryCase> cases = {
        {"NoFault", {}, action("NOP")},
        {"BatteryRelay", {stuck("EY141")}, commandSet({close("EY241_CL")})},
        // AC483 takes over the AC function, the DC tie feeds bank 1's DC bus.
        {"BankOneMain", {stuck("EY160")}, commandSet({close("EY175_CL"), close("EY272_CL")})},
        {"InverterFeed", {stuck("EY170")}, commandSet({close("EY272_CL")})},
        {"Sensor", {makeFault("ST515", "Stuck")}, action("NOP")},
        // FAN416 takes over the cooling.
        {"FanOverSpeed", {makeFault("FAN415", "OverSpeed")}, commandSet({close("EY275_CL")})},
        {"FanFailedOff", {makeFault("FAN415", "FailedOff")}, commandSet({close("EY275_CL")})},
        {"FanUnderSpeed", {makeFault("FAN415", "UnderSpeed")}, action("NOP")},
        // Three closures, the most the harness allows, however few candidates it lets a search try.
        {"BankOneMainAndBankTwoBattery",
         {stuck("EY160"), stuck("EY244")},
         commandSet({close("EY144_CL"), close("EY175_CL"), close("EY272_CL")})},
        // EY183 feeds no function: the same three closures.
        {"FourRelays",
         {stuck("EY170"), stuck("EY171"), stuck("EY183"), stuck("EY244")},
         commandSet({close("EY144_CL"), close("EY175_CL"), close("EY272_CL")})},
        {"FiveRelays",
         {stuck("EY170"), stuck("EY171"), stuck("EY183"), stuck("EY270"), stuck("EY271")},
         commandSet({close("EY175_CL"), close("EY272_CL"), close("EY284_CL")})},
        {"BothInverters", {makeFault("INV1", "FailedOff"), makeFault("INV2", "FailedOff")}, action("ABORT")},
        // No relay brings DC482 back; losing it, a secondary function, costs no more than an abort.
        {"SecondaryLoadLost", {makeFault("DC482", "FailedOff")}, action("NOP")},
        {"SecondaryLoadLostAndBankOneMain", {makeFault("DC482", "FailedOff"), stuck("EY160")}, action("ABORT")},
        // Both AC loads gone: a primary function no relay restores.
        {"PrimaryFunctionLost", {makeFault("AC483", "FailedOff"), makeFault("AC486", "FailedOff")}, action("ABORT")},
    };
    return cases;
}

// The shipped harness tries 20 candidates per step; the answers must not
// depend on that.
const char* const SEARCH_LIMITS[] = {"tries-1", "shipped", "tries-60", "tries-unbounded"};

std::string modelsOf(const std::string& variant) {
    return variant == "shipped" ? std::string(RECOVERY_MODEL_DIR)
                                : std::string(HARNESS_VARIANTS) + "/" + variant + "/models";
}

class RecoveryUnderSearchLimits : public ::testing::TestWithParam<std::tuple<const char*, RecoveryCase>> {
protected:
    void SetUp() override {
        useModels(modelsOf(std::get<0>(GetParam())));
        oracle = std::make_unique<BrisaOracle>();
        prepareScenarioOne(*oracle);
    }

    std::unique_ptr<BrisaOracle> oracle;
};

TEST_P(RecoveryUnderSearchLimits, IsTheFewestLikeliestClosuresOrTheCheaperOfCarryingOnAndAborting) {
    const RecoveryCase& c = std::get<1>(GetParam());
    const auto faults = faultSet(c.faults);
    const auto& parameters = VexoParameters::Parameters::getInstance();
    const auto harnessLimit = parameters.getMaximumCandidatesToTry();
    EXPECT_EQ(oracle->calculateRecoveryActions(faults), c.expected) << faults;
    // The search lifts the harness's limit for itself only.
    EXPECT_EQ(parameters.getMaximumCandidatesToTry(), harnessLimit);
}

INSTANTIATE_TEST_SUITE_P(Questions, RecoveryUnderSearchLimits,
                         ::testing::Combine(::testing::ValuesIn(SEARCH_LIMITS), ::testing::ValuesIn(recoveryCases())),
                         [](const auto& info) {
                             std::string limit = std::get<0>(info.param);
                             limit.erase(std::remove(limit.begin(), limit.end(), '-'), limit.end());
                             return limit + "_" + std::get<1>(info.param).name;
                         });

// With at most two closures, what needs three is out of reach: the loss of a
// primary function then calls for an abort.
TEST(RecoveryUnderAClosureLimit, BeyondTheLimitTheAnswerIsTheCheaperOfCarryingOnAndAborting) {
    useModels(modelsOf("closures-2"));
    BrisaOracle oracle;
    prepareScenarioOne(oracle);
    EXPECT_EQ(oracle.calculateRecoveryActions(faultSet({stuck("EY160"), stuck("EY244")})), action("ABORT"));
    EXPECT_EQ(oracle.calculateRecoveryActions(faultSet({stuck("EY160")})),
              commandSet({close("EY175_CL"), close("EY272_CL")}));
}

// The reduced testbed inside the full one: only bank 2's part that the lite
// oracle's table covers is in service, its relays closed and every other relay
// held open, so no relay can be closed for a recovery and the only one left is
// the abort, as on the reduced testbed itself.
const char* const HELD_LITE_FAULTS[] = {
    "AC483.FailedOff",   "CB236.FailedOpen",  "CB236.StuckClosed", "CB262.FailedOpen",  "CB266.FailedOpen",
    "CB280.FailedOpen",  "DC485.FailedOff",   "EY244.StuckOpen",   "EY244.StuckClosed", "EY260.StuckOpen",
    "EY260.StuckClosed", "EY272.StuckOpen",   "EY272.StuckClosed", "EY275.StuckOpen",   "EY275.StuckClosed",
    "EY284.StuckOpen",   "EY284.StuckClosed", "FAN416.OverSpeed",  "FAN416.UnderSpeed", "FAN416.FailedOff",
    "INV2.FailedOff",
};

// Kinds of fault that the recovery model, which knows power and functions but
// no readings, does not hold: sensors, sizes of load faults, the battery's
// parasitic load.
const char* const UNHELD_LITE_FAULTS[] = {
    "AC483.ResistanceOffset",
    "AC483.ResistanceDrift",
    "AC483.IntermittentResistanceOffset",
    "BAT2.AbruptParasiticLoad",
    "DC485.ResistanceOffset",
    "DC485.ResistanceDrift",
    "DC485.IntermittentResistanceOffset",
    "E240.Offset",
    "E240.Stuck",
    "E240.Drift",
    "E240.IntermittentOffset",
    "E242.Offset",
    "E242.Stuck",
    "E242.Drift",
    "E242.IntermittentOffset",
    "E265.Offset",
    "E265.Stuck",
    "E265.Drift",
    "E265.IntermittentOffset",
    "E281.Offset",
    "E281.Stuck",
    "E281.Drift",
    "E281.IntermittentOffset",
    "ESH244A.Stuck",
    "ISH236.Stuck",
    "IT240.Offset",
    "IT240.Stuck",
    "IT240.Drift",
    "IT240.IntermittentOffset",
    "IT267.Offset",
    "IT267.Stuck",
    "IT267.Drift",
    "IT267.IntermittentOffset",
    "IT281.Offset",
    "IT281.Stuck",
    "IT281.Drift",
    "IT281.IntermittentOffset",
    "ST516.Offset",
    "ST516.Stuck",
    "ST516.Drift",
    "ST516.IntermittentOffset",
    "TE228.Offset",
    "TE228.Stuck",
    "TE228.Drift",
    "TE228.IntermittentOffset",
};

Zel::Fault faultOfKey(const std::string& key) {
    const std::size_t dot = key.find('.');
    return makeFault(key.substr(0, dot), key.substr(dot + 1));
}

std::string testNameOfKey(const std::string& key) {
    std::string name = key;
    std::replace(name.begin(), name.end(), '.', '_');
    return name;
}

class ReducedTestbed : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        useModels(modelsOf("reduced"));
        oracle = std::make_unique<BrisaOracle>();
    }

    std::unique_ptr<BrisaOracle> oracle;
    BrisaLiteOracle lite{240000};
};

using HeldLiteFault = ReducedTestbed;

TEST_P(HeldLiteFault, BothOraclesAgreeOnAborting) {
    const auto faults = faultSet({faultOfKey(GetParam())});
    const bool liteAborts = isAbortSet(lite.calculateRecoveryActions(faults));
    const Zel::CommandSet answer = oracle->calculateRecoveryActions(faults);
    EXPECT_EQ(isAbortSet(answer), liteAborts) << faults << " " << answer;
    EXPECT_EQ(answer, action(liteAborts ? "ABORT" : "NOP")) << faults;
}

INSTANTIATE_TEST_SUITE_P(LiteTable, HeldLiteFault, ::testing::ValuesIn(HELD_LITE_FAULTS),
                         [](const auto& info) { return testNameOfKey(info.param); });

using UnheldLiteFault = ReducedTestbed;

TEST_P(UnheldLiteFault, IsRefusedByTheEngineBackedOracle) {
    EXPECT_THROW(oracle->calculateRecoveryActions(faultSet({faultOfKey(GetParam())})), recoverable_error);
}

INSTANTIATE_TEST_SUITE_P(LiteTable, UnheldLiteFault, ::testing::ValuesIn(UNHELD_LITE_FAULTS),
                         [](const auto& info) { return testNameOfKey(info.param); });

// Fault-free, the reduced testbed runs the three primary functions and neither
// secondary one, whose loads are out of service: carrying on costs an abort.
TEST(ReducedTestbedBaseline, LosesOnlyTheSecondaryFunctions) {
    useModels(modelsOf("reduced"));
    BrisaOracle oracle;
    EXPECT_DOUBLE_EQ(oracle.calculateCost(faultSet({}), commandSet({})), 25.0);
    EXPECT_DOUBLE_EQ(oracle.calculateCost(faultSet({stuck("EY272")}), commandSet({})), 125.0);
}

std::string driverOutput() {
    const std::string command = std::string("ZEL_HOME=") + RECOVERY_MODEL_HOME + " " + ORACLE_TEST_PROGRAM;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string output;
    std::array<char, 4096> buffer;
    while (pipe && fgets(buffer.data(), buffer.size(), pipe.get())) {
        output += buffer.data();
    }
    return output;
}

TEST(OracleTestDriver, PrintsTwelveRecoveryBlocks) {
    const std::string output = driverOutput();
    ASSERT_EQ(output.rfind("Starting tests for BrisaLiteOracle\nStarting tests for the "
                           "BrisaOracle\nFor fault set : {  }\n   { systemAction = 'NOP' }   "
                           "computationTime = ",
                           0),
              0u)
        << output;
    std::size_t blocks = 0;
    for (std::size_t at = output.find("For fault set"); at != std::string::npos;
         at = output.find("For fault set", at + 1)) {
        ++blocks;
    }
    EXPECT_EQ(blocks, 12u);
    // Nine blocks end with an empty line; the last block splits its time off.
    std::size_t emptyLines = 0;
    for (std::size_t at = output.find("\n\n"); at != std::string::npos; at = output.find("\n\n", at + 1)) {
        ++emptyLines;
    }
    EXPECT_EQ(emptyLines, 9u);
    const std::string last = "For fault set : { INV1 = FailedOff, INV2 = FailedOff }\n   { "
                             "systemAction = 'ABORT' }\n   computationTime = ";
    EXPECT_NE(output.find(last), std::string::npos) << output;
    EXPECT_EQ(output.back(), '\n');
}

} // namespace

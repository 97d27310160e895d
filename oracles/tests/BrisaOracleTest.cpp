#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "oracles/BrisaOracle.h"
#include "oracles/recoverable_error.h"
#include "oracles/tests/OracleQuestions.h"
#include "oracles/unrecoverable_error.h"

#include <unistd.h>

namespace {

// The reduced model: EY141 or EY241 powers load bank 1; its AC function runs
// through EY170 or the cross-feed EY274; lighting and DC need the bank, the
// fan runs from the bank or from EY274. Closing EY241 is likelier than closing EY274.
class BrisaOracleTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { setenv("ZEL_HOME", ORACLE_TEST_HOME, 1); }

    void SetUp() override {
        oracle = std::make_unique<BrisaOracle>();
        for (const char* relay : {"EY141_CL", "EY170_CL"}) {
            oracle->handleCommands(commandSet({boolCommand(relay, true)}));
        }
    }

    std::unique_ptr<BrisaOracle> oracle;
};

Zel::CommandSet nop() { return commandSet({stringCommand("systemAction", "NOP")}); }
Zel::CommandSet abortSet() { return commandSet({stringCommand("systemAction", "ABORT")}); }

struct RecoveryCase {
    std::vector<Zel::Fault> faults;
    Zel::CommandSet expected;
};

TEST_F(BrisaOracleTest, RecoveryClosesTheRelaysThatRestoreEveryFunction) {
    const std::vector<RecoveryCase> cases = {
        {{}, nop()},
        {{makeFault("EY141", "StuckOpen")}, commandSet({boolCommand("EY241_CL", true)})},
        {{makeFault("EY170", "StuckOpen")}, commandSet({boolCommand("EY274_CL", true)})},
        // No closure cures the fan, and losing cooling costs more than an abort.
        {{makeFault("FAN415", "OverSpeed")}, abortSet()},
    };
    for (const RecoveryCase& c : cases) {
        const auto faults = faultSet(c.faults);
        SCOPED_TRACE(testing::Message() << faults);
        EXPECT_EQ(oracle->calculateRecoveryActions(faults), c.expected) << faults;
        // Every question starts over from the stored history.
        EXPECT_EQ(oracle->calculateRecoveryActions(faults), c.expected) << faults;
    }
}

struct CostCase {
    std::vector<Zel::Fault> faults;
    std::vector<Zel::Command> commands;
    double cost;
};

TEST_F(BrisaOracleTest, CostPricesCommandsAndLostFunctions) {
    const auto stuck141 = makeFault("EY141", "StuckOpen");
    const auto stuck170 = makeFault("EY170", "StuckOpen");
    const std::vector<CostCase> cases = {
        {{}, {}, 0.0},
        {{}, {boolCommand("EY274_CL", true)}, 1.0},
        {{}, {stringCommand("systemAction", "NOP")}, 0.0},
        {{}, {stringCommand("systemAction", "ABORT")}, 25.0},
        {{stuck170}, {}, 125.0},
        {{stuck170}, {boolCommand("EY274_CL", true)}, 1.0},
        {{stuck141}, {boolCommand("EY274_CL", true)}, 26.0},
        {{stuck141}, {boolCommand("EY241_CL", true)}, 1.0},
        {{stuck170},
         {boolCommand("EY274_CL", true), boolCommand("EY241_CL", true), stringCommand("systemAction", "ABORT")},
         27.0},
        {{makeFault("FAN415", "FailedOff")}, {}, 125.0},
    };
    for (const CostCase& c : cases) {
        const auto faults = faultSet(c.faults);
        const auto commands = commandSet(c.commands);
        EXPECT_DOUBLE_EQ(oracle->calculateCost(faults, commands), c.cost) << faults << " " << commands;
        EXPECT_DOUBLE_EQ(oracle->calculateCost(faults, commands), c.cost) << faults << " " << commands;
    }
}

TEST_F(BrisaOracleTest, SecondaryLossCostsAnAbort) {
    // Opening EY141 again leaves load bank 1 dark; EY274 keeps its AC function
    // alive, so only lighting and DC, both secondary, are lost.
    EXPECT_DOUBLE_EQ(oracle->calculateCost(faultSet({}),
                                           commandSet({boolCommand("EY141_CL", false), boolCommand("EY274_CL", true)})),
                     27.0);
}

TEST_F(BrisaOracleTest, BadCommandsAreRejectedAndNotStored) {
    EXPECT_THROW(oracle->handleCommands(commandSet({boolCommand("EY999_CL", true)})), recoverable_error);
    // Had the open command been stored, load bank 1 would need a recovery.
    EXPECT_EQ(oracle->calculateRecoveryActions(faultSet({})), nop());
    try {
        oracle->calculateCost(faultSet({}), commandSet({stringCommand("EY274_CL", "yes")}));
        FAIL() << "string relay command accepted";
    } catch (const recoverable_error& e) {
        EXPECT_STREQ(e.what(), "BrisaOracle::runVexoCost(): Vexo error in reporting command: "
                               "ZelVexoTranslator::convertToVexo: command has non-boolean "
                               "value.\n");
    }
    EXPECT_THROW(oracle->calculateRecoveryActions(faultSet({makeFault("EY999", "StuckOpen")})), recoverable_error);
}

TEST_F(BrisaOracleTest, StoredCommandsShapeLaterAnswers) {
    // With EY141 opened again, closing EY241 is the likelier of the two repairs.
    oracle->handleCommands(commandSet({boolCommand("EY141_CL", false)}));
    EXPECT_EQ(oracle->calculateRecoveryActions(faultSet({})), commandSet({boolCommand("EY241_CL", true)}));
}

} // namespace

namespace {

// Each case runs in a fresh process, since the configuration is read once.
void constructWithout(const char* modelDirectory) {
    setenv("ZEL_HOME", ORACLE_TEST_DATA "/no-such-home", 1);
    if (chdir(modelDirectory) != 0) {
        std::exit(2);
    }
    try {
        BrisaOracle oracle;
        // Nothing stored: every relay open, so load bank 1 is dark.
        std::exit(oracle.calculateCost(faultSet({}), commandSet({})) == 125.0 ? 0 : 3);
    } catch (const unrecoverable_error& e) {
        std::fputs(e.what(), stderr);
        std::exit(4);
    }
}

TEST(BrisaOracleConstruction, WithoutBinDirTheModelIsLoadedFromTheParentsModels) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // From tests/data/models, "../models" is the reduced model's own folder.
    EXPECT_EXIT(constructWithout(ORACLE_TEST_DATA "/models"), testing::ExitedWithCode(0), "");
}

TEST(BrisaOracleConstruction, WithoutAnyModelConstructionFails) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(constructWithout("/"), testing::ExitedWithCode(4),
                "BrisaOracle::BrisaOracle\\(\\): Unable to load a Vexo model or harness file\\.");
}

} // namespace

namespace {

TEST_F(BrisaOracleTest, OpenCommandsWithoutAModelCounterpartChangeNothing) {
    oracle->handleCommands(commandSet({boolCommand("EY236_OP", true)}));
    EXPECT_EQ(oracle->calculateRecoveryActions(faultSet({})), nop());
    EXPECT_DOUBLE_EQ(oracle->calculateCost(faultSet({}), commandSet({boolCommand("EY336_OP", true)})), 1.0);
}

} // namespace

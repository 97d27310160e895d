#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "oracles/BrisaOracle.h"
#include "oracles/tests/OracleQuestions.h"

namespace {

// The shipped recovery model, found through the ZEL_HOME the build prepares,
// with the driver's nine stored commands: both banks run from one battery
// each, with mains, inverters, DC buses and EY183 closed.
class RecoveryModelTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { setenv("ZEL_HOME", RECOVERY_MODEL_HOME, 1); }

    void SetUp() override {
        oracle = std::make_unique<BrisaOracle>();
        for (const char* relay : {"EY141_CL", "EY160_CL", "EY170_CL", "EY171_CL", "EY183_CL", "EY244_CL", "EY260_CL",
                                  "EY270_CL", "EY271_CL"}) {
            oracle->handleCommands(commandSet({boolCommand(relay, true)}));
        }
    }

    std::unique_ptr<BrisaOracle> oracle;
};

Zel::Command close(const char* relay) { return boolCommand(relay, true); }
Zel::Command abortCommand() { return stringCommand("systemAction", "ABORT"); }
Zel::CommandSet action(const char* value) { return commandSet({stringCommand("systemAction", value)}); }

struct CostCase {
    std::vector<Zel::Fault> faults;
    std::vector<Zel::Command> commands;
    double cost;
};

TEST_F(RecoveryModelTest, CostsFollowTheLostFunctions) {
    const auto lgt484 = makeFault("LGT484", "FailedOff");
    const auto ey170 = makeFault("EY170", "StuckOpen");
    const auto ey160 = makeFault("EY160", "StuckOpen");
    const auto ey244 = makeFault("EY244", "StuckOpen");
    const auto inv2 = makeFault("INV2", "FailedOff");
    const auto dc482 = makeFault("DC482", "FailedOff");
    const auto cb166 = makeFault("CB166", "FailedOpen");
    const auto ey270 = makeFault("EY270", "StuckOpen");
    const std::vector<CostCase> cases = {
        {{}, {}, 0.0},
        {{}, {close("EY274_CL")}, 1.0},
        {{}, {abortCommand()}, 25.0},
        // Lighting survives on LGT481.
        {{lgt484}, {}, 0.0},
        {{lgt484}, {close("EY175_CL")}, 1.0},
        {{ey170}, {stringCommand("systemAction", "NOP")}, 125.0},
        {{ey170}, {close("EY274_CL")}, 1.0},
        {{ey170}, {close("EY274_CL"), close("EY275_CL")}, 2.0},
        {{ey160}, {}, 125.0},
        {{ey160}, {close("EY274_CL"), close("EY275_CL"), close("EY284_CL")}, 3.0},
        // Feeding bank 2's DC bus, or a dead bank's input, restores nothing.
        {{ey160}, {close("EY175_CL")}, 126.0},
        {{ey160}, {close("EY341_CL")}, 126.0},
        {{makeFault("LGT481", "FailedOff"), makeFault("IT140", "Stuck")}, {}, 0.0},
        {{ey244, makeFault("E140", "Stuck")}, {}, 125.0},
        {{ey244, makeFault("E140", "Stuck")}, {close("EY344_CL")}, 1.0},
        // DC482 cannot be helped: a secondary loss on top of the commands.
        {{dc482, inv2}, {close("EY284_CL"), close("EY174_CL"), close("EY175_CL")}, 28.0},
        {{dc482, inv2}, {}, 125.0},
        {{dc482, inv2}, {close("EY284_CL"), close("EY174_CL")}, 27.0},
        {{cb166, ey270}, {}, 125.0},
        {{cb166, ey270}, {close("EY274_CL"), close("EY275_CL"), close("EY174_CL")}, 128.0},
        {{makeFault("EY141", "StuckOpen")}, {close("EY241_CL")}, 1.0},
        {{makeFault("EY141", "StuckOpen")}, {}, 125.0},
        // An abort is priced without the engine.
        {{ey160}, {close("EY274_CL"), close("EY275_CL"), abortCommand()}, 27.0},
    };
    for (const CostCase& c : cases) {
        const auto faults = faultSet(c.faults);
        const auto commands = commandSet(c.commands);
        EXPECT_DOUBLE_EQ(oracle->calculateCost(faults, commands), c.cost) << faults << " " << commands;
        EXPECT_DOUBLE_EQ(oracle->calculateCost(faults, commands), c.cost) << faults << " " << commands;
    }
}

struct RecoveryCase {
    std::vector<Zel::Fault> faults;
    Zel::CommandSet expected;
};

TEST_F(RecoveryModelTest, RecoveriesAreTheFewestLikeliestClosures) {
    const auto stuck = [](const char* relay) { return makeFault(relay, "StuckOpen"); };
    const std::vector<RecoveryCase> cases = {
        {{}, action("NOP")},
        {{stuck("EY141")}, commandSet({close("EY241_CL")})},
        {{stuck("EY160")}, commandSet({close("EY274_CL"), close("EY275_CL")})},
        {{stuck("EY170")}, commandSet({close("EY274_CL")})},
        {{makeFault("ST515", "Stuck")}, action("NOP")},
        {{makeFault("FAN415", "OverSpeed")}, action("ABORT")},
        {{makeFault("FAN415", "FailedOff")}, action("ABORT")},
        {{makeFault("FAN415", "UnderSpeed")}, action("NOP")},
        // Three closures lie beyond the candidates tried.
        {{stuck("EY160"), stuck("EY244")}, action("ABORT")},
        {{stuck("EY170"), stuck("EY171"), stuck("EY183"), stuck("EY244")}, action("ABORT")},
        {{stuck("EY170"), stuck("EY171"), stuck("EY183"), stuck("EY270"), stuck("EY271")}, action("ABORT")},
        {{makeFault("INV1", "FailedOff"), makeFault("INV2", "FailedOff")}, action("ABORT")},
    };
    for (const RecoveryCase& c : cases) {
        const auto faults = faultSet(c.faults);
        EXPECT_EQ(oracle->calculateRecoveryActions(faults), c.expected) << faults;
    }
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

/*
 * Checks the translator between ZEL relay commands or faults and Vexo names, in both directions.
 * The table test pins the size of both lookup tables and checks that every reverse entry leads
 * back to its own Vexo name. The other tests pass fault and command sets built by the
 * OracleQuestions helpers to convertToVexo, and Vexo location names to convertToZel. They check
 * the name or command sets that come back, and the exact messages of the recoverable_error and
 * internal_error thrown for input the tables cannot map.
 */
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "oracles/ZelVexoTranslator.h"
#include "oracles/internal_error.h"
#include "oracles/recoverable_error.h"
#include "oracles/tests/OracleQuestions.h"

namespace {

using Names = std::set<std::string>;

TEST(ZelVexoTranslator, TablesHoldEveryRelayAndTheOpenCommands) {
    const ZelVexoTranslator translator;
    const auto& toVexo = translator.getZelToVexo();
    EXPECT_EQ(toVexo.size(), 51u);
    EXPECT_EQ(toVexo.at("EY141_CL.true"), "EY141.NominalClosed");
    EXPECT_EQ(toVexo.at("EY344_CL.false"), "EY344.NominalOpen");
    EXPECT_EQ(toVexo.at("EY136_OP.true"), "EY136.Tripped");
    // This open command and EY236_OP.true both translate to the empty name. The reverse table
    // keeps EY236_OP.true for "", so it holds one entry fewer than the forward table.
    EXPECT_EQ(toVexo.at("EY336_OP.true"), "");

    const auto& toZel = translator.getVexoToZel();
    // 48 relay locations, the trip and the shared empty name.
    EXPECT_EQ(toZel.size(), 50u);
    EXPECT_EQ(toZel.at(""), "EY236_OP.true");
    // Each reverse entry must translate back to the same Vexo name, so the reverse table never
    // points at a command that maps elsewhere.
    for (const auto& [vexo, zel] : toZel) {
        EXPECT_EQ(toVexo.at(zel), vexo);
    }
}

TEST(ZelVexoTranslator, FaultsBecomeComponentDotMode) {
    const ZelVexoTranslator translator;
    // Components missing from the table pass through unchanged as "component.mode", and the Offset
    // parameter leaves no trace in the name.
    const auto faults =
        faultSet({makeFault("EY244", "StuckOpen"), makeFault("AC483", "ResistanceOffset", {{"Offset", real(1.0)}}),
                  makeFault("UNKNOWN9", "Whatever")});
    EXPECT_EQ(translator.convertToVexo(faults),
              (Names{"AC483.ResistanceOffset", "EY244.StuckOpen", "UNKNOWN9.Whatever"}));
}

// One call's input commands and the set of Vexo names that convertToVexo should return for them.
struct CommandCase {
    std::vector<Zel::Command> commands;
    Names expected;
};

TEST(ZelVexoTranslator, CommandsTranslateThroughTheTable) {
    // systemAction commands yield no name. The two open commands that both map to "" collapse into
    // one element of the result set.
    const std::vector<CommandCase> cases = {
        {{stringCommand("systemAction", "ABORT")}, {}},
        {{boolCommand("EY274_CL", true)}, {"EY274.NominalClosed"}},
        {{boolCommand("EY274_CL", false)}, {"EY274.NominalOpen"}},
        {{boolCommand("EY236_OP", true)}, {""}},
        {{boolCommand("EY236_OP", true), boolCommand("EY336_OP", true)}, {""}},
        {{boolCommand("EY160_CL", true), stringCommand("systemAction", "NOP"), boolCommand("EY136_OP", true)},
         {"EY136.Tripped", "EY160.NominalClosed"}},
    };
    const ZelVexoTranslator translator;
    for (const CommandCase& c : cases) {
        EXPECT_EQ(translator.convertToVexo(commandSet(c.commands)), c.expected);
    }
}

TEST(ZelVexoTranslator, UnknownOrNonBooleanCommandsAreBadQuestions) {
    const ZelVexoTranslator translator;
    try {
        // EY136_OP has a table entry only for true, so false is an unknown command.
        translator.convertToVexo(commandSet({boolCommand("EY136_OP", false)}));
        FAIL() << "unknown command accepted";
    } catch (const recoverable_error& e) {
        EXPECT_STREQ(e.what(), "ZelVexoTranslator::convertToVexo: Couldn't find given ZEL "
                               "command: EY136_OP.false");
    }
    try {
        translator.convertToVexo(commandSet({stringCommand("EY274_CL", "true")}));
        FAIL() << "string value accepted";
    } catch (const recoverable_error& e) {
        EXPECT_STREQ(e.what(), "ZelVexoTranslator::convertToVexo: command has non-boolean value.");
    }
}

TEST(ZelVexoTranslator, LocationsTranslateBackToRelayCommands) {
    const ZelVexoTranslator translator;
    const auto commands = translator.convertToZel({"EY160.NominalClosed", "EY274.NominalClosed"});
    EXPECT_EQ(commands, commandSet({boolCommand("EY160_CL", true), boolCommand("EY274_CL", true)}));
    EXPECT_EQ(translator.convertToZel({"EY141.NominalOpen", "EY136.Tripped"}),
              commandSet({boolCommand("EY141_CL", false), boolCommand("EY136_OP", true)}));
    // An empty set of locations gives an empty command set.
    EXPECT_TRUE(translator.convertToZel({}).empty());
}

TEST(ZelVexoTranslator, UnknownLocationIsAnInternalError) {
    const ZelVexoTranslator translator;
    try {
        // One unknown location is enough to make the call throw, even next to a known one.
        translator.convertToZel({"EY160.NominalClosed", "EY160.StuckOpen"});
        FAIL() << "unknown location accepted";
    } catch (const internal_error& e) {
        EXPECT_STREQ(e.what(), "ZelVexoTranslator::convertToZel: couldn't find Vexo command in list.");
    }
}

} // namespace

#include <fstream>
#include <iterator>

#include "reasoning/tests/DiagnosisFixture.h"

namespace {

// The shipped tank with its valve closed at the start. Inflow 1 raises the level by 0.5 a second
// while the valve is closed; `cmdOpen` at 2 s, with the level at 3, makes the outflow 1.5 and the
// level falls, unless the valve ignores the order (closed -> stuckClosed on cmdOpen, 0.02).
const char* const HARNESS = "Component Tank filling\nComponent Valve closed\nInputVariable Tank.inflow\n"
                            "OutputVariable Tank.levelSensor 0.1\nStateVariable Tank.level 2 0.01\n"
                            "Parameter integrator euler\nParameter noiseModel constant\n";

std::string scenario(const std::vector<double>& levels) {
    std::string text;
    for (std::size_t t = 0; t < levels.size(); ++t) {
        text += (t == 2 ? "2 COMMAND Valve.cmdOpen\n" : "") + std::to_string(t) + " OBSERVE Tank.inflow 1\n" +
                std::to_string(t) + " OBSERVE Tank.levelSensor " + std::to_string(levels[t]) + "\n";
    }
    return text;
}

const std::vector<double> OBEYED = {2, 2.5, 3, 2.75, 2.5625};
const std::vector<double> IGNORED = {2, 2.5, 3, 3.5, 4};

class CommandedFaultTest : public DiagnosisFixture {
protected:
    // The shipped model, with the stuck transition listed before the nominal one when asked: the
    // order of the lines must not decide which move is nominal.
    std::string tankModel(bool stuckListedFirst) const {
        std::ifstream in(dataPath("models/tank.vam"));
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string stuck = "Transition Valve.closed Valve.stuckClosed 0.02 Valve.cmdOpen\n";
        const std::string nominal = "Transition Valve.closed Valve.open 1 Valve.cmdOpen\n";
        EXPECT_NE(text.find(stuck), std::string::npos);
        if (stuckListedFirst) {
            text.erase(text.find(stuck), stuck.size());
            text.insert(text.find(nominal), stuck);
        }
        return text;
    }

    void diagnose(bool stuckListedFirst, const std::vector<double>& levels, const std::string& parameters) {
        ASSERT_EQ(loadTexts(tankModel(stuckListedFirst), HARNESS + parameters), "");
        for (const double t : reportScenarioText(scenario(levels))) {
            ASSERT_NO_THROW(m_engine->step(t)) << "at " << t;
        }
    }
};

struct CommandCase {
    bool stuckListedFirst;
    bool ignored;
    const char* parameters;
};

void PrintTo(const CommandCase& c, std::ostream* os) {
    *os << (c.stuckListedFirst ? "stuck first, " : "nominal first, ") << (c.ignored ? "ignored " : "obeyed ")
        << c.parameters;
}

class CommandCaseTest : public CommandedFaultTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(CommandCaseTest, AnIgnoredCommandIsTheLessProbableTransitionItEnables) {
    const CommandCase& c = GetParam();
    diagnose(c.stuckListedFirst, c.ignored ? IGNORED : OBEYED, c.parameters);
    if (!c.ignored) {
        EXPECT_TRUE(m_engine->isFaultless());
        return;
    }
    ASSERT_FALSE(current().empty());
    for (const Candidate* candidate : current()) {
        ASSERT_EQ(candidate->size(), 1u);
        EXPECT_DOUBLE_EQ(candidate->getTransitions().begin()->first, 2.0);
        EXPECT_EQ(destinations(*candidate), std::vector<std::string>{"Valve.stuckClosed"});
        EXPECT_DOUBLE_EQ(candidate->getProbability(), 0.02);
    }
}

INSTANTIATE_TEST_SUITE_P(Tanks, CommandCaseTest,
                         ::testing::Values(CommandCase{false, false, ""}, CommandCase{true, false, ""},
                                           CommandCase{false, true, ""}, CommandCase{true, true, ""},
                                           CommandCase{false, true, "Parameter maximumCandidateCount 3\n"}));

} // namespace

#include <fstream>
#include <iterator>

#include "reasoning/tests/DiagnosisFixture.h"

namespace {

std::string readText(const std::string& path) {
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << path;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The heater of the modelling guide: switched on at 0 s, it fails off at 2 s and the room cools.
// The thermometer reads the room temperature, a state variable: the failure shows only at 3 s,
// through the heat of the step before.
const char* const HEATER_MODEL =
    "Constant Room.ambient Real 10\nConstant Room.loss Real 0.1\nConstant Heater.power Real 1\n"
    "Constant Heater.limit Real 30\nComponent Room\nComponent Heater\nCommand Heater.cmdOn\nCommand Heater.cmdOff\n"
    "Variable Room.temp Real true NONE\nVariable Room.heat Real false NONE\n"
    "Variable Room.thermometer Real false NONE\nLocation Heater.off Heater\nLocation Heater.on Heater\n"
    "Location Heater.failedOff Heater\nLocation Heater.broken Heater\n"
    "Constraint Room.tempD=Room.heat-Room.loss*(Room.temp-Room.ambient) NONE true\n"
    "Constraint Room.thermometer=Room.temp NONE true\nConstraint Room.heat=0 Heater.off true\n"
    "Constraint Room.heat=Heater.power Heater.on true\nConstraint Room.heat=0 Heater.failedOff true\n"
    "Transition Heater.off Heater.on 1 Heater.cmdOn\nTransition Heater.on Heater.off 1 Heater.cmdOff\n"
    "Transition Heater.on Heater.off 1 Room.temp>=Heater.limit Room.temp=30\n"
    "Transition Heater.on Heater.failedOff 0.01 UNGUARDED\nTransition Heater.on Heater.broken 0.001 UNGUARDED\n";
const char* const HEATER_HARNESS = "Component Heater off\nOutputVariable Room.thermometer 0.2\n"
                                   "StateVariable Room.temp 20 0.01\nParameter maximumCandidateCount 2\n"
                                   "Parameter noiseModel constant\n";
const char* const HEATER_FAILS =
    "0 COMMAND Heater.cmdOn\n0 OBSERVE Room.thermometer 20\n1 OBSERVE Room.thermometer 20\n"
    "2 OBSERVE Room.thermometer 20\n3 OBSERVE Room.thermometer 19\n"
    "4 OBSERVE Room.thermometer 18.1\n";

// The shipped tank's valve sticks closed with no command: the level rises.
const char* const TANK_RISES = "0 OBSERVE Tank.inflow 1\n0 OBSERVE Tank.levelSensor 2\n1 OBSERVE Tank.inflow 1\n"
                               "1 OBSERVE Tank.levelSensor 2\n2 OBSERVE Tank.inflow 1\n2 OBSERVE Tank.levelSensor 2\n"
                               "3 OBSERVE Tank.inflow 1\n3 OBSERVE Tank.levelSensor 2.5\n4 OBSERVE Tank.inflow 1\n"
                               "4 OBSERVE Tank.levelSensor 3\n";

struct Example {
    const char* name;
    bool fromFiles;
    const char* model;
    const char* harness;
    const char* scenario;
    std::vector<std::string> best;
    bool graphs;
};

const Example EXAMPLES[] = {
    {"heaterByGraph", false, HEATER_MODEL, HEATER_HARNESS, HEATER_FAILS, {"Heater.failedOff"}, true},
    {"heaterByJustification", false, HEATER_MODEL, HEATER_HARNESS, HEATER_FAILS, {"Heater.failedOff"}, false},
    {"tankByGraph", true, "models/tank.vam", "models/tank.vah", TANK_RISES, {"Valve.stuckClosed"}, true},
    {"tankByJustification", true, "models/tank.vam", "models/tank.vah", TANK_RISES, {"Valve.stuckClosed"}, false},
};

class JustificationAcrossTimeTest : public DiagnosisFixture, public ::testing::WithParamInterface<Example> {};

// Each example is diagnosed alike by the two conflict sources: the dependency graph, and the
// justifications, which follow the symptom back through the state variable to the step where the
// mode assumption was made. Both faults began at 2 s at the latest.
TEST_P(JustificationAcrossTimeTest, ASymptomSeenThroughAStateVariableNamesTheEarlierAssumption) {
    const Example& example = GetParam();
    const std::string setting = std::string("Parameter useDependencyGraphs ") + (example.graphs ? "true" : "false");
    const std::string loaded = example.fromFiles ? loadTexts(readText(dataPath(example.model)),
                                                             readText(dataPath(example.harness)) + setting + "\n")
                                                 : loadTexts(example.model, example.harness + setting + "\n");
    ASSERT_EQ(loaded, "");
    for (const double t : reportScenarioText(example.scenario)) {
        try {
            m_engine->step(t);
        } catch (const std::exception& error) {
            FAIL() << "at " << t << ": " << error.what();
        }
    }
    ASSERT_FALSE(current().empty());
    const Candidate* best = current().front();
    for (const Candidate* candidate : current()) {
        if (candidate->getProbability() > best->getProbability()) {
            best = candidate;
        }
    }
    EXPECT_EQ(destinations(*best), example.best);
    EXPECT_LE(best->getTransitions().begin()->first, 2.0);
}

INSTANTIATE_TEST_SUITE_P(Examples, JustificationAcrossTimeTest, ::testing::ValuesIn(EXAMPLES),
                         [](const ::testing::TestParamInfo<Example>& info) { return info.param.name; });

} // namespace

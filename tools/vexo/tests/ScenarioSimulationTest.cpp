#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tools/vexo/ScenarioSimulation.h"
#include "tools/vexo/tests/ProgramRun.h"
#include <zel/CommandData.h>
#include <zel/FaultInjectData.h>
#include <zel/MessageDriver.h>
#include <zel/SensorData.h>

namespace {

std::string models() { return std::string(std::getenv("ZEL_TEST_DATA")) + "/models/"; }

// The electrical example: the relay closes at 1 s, the load fails open at 3 s.
std::string simulate(unsigned seed) {
    VexoTools::ScenarioSimulation::Options options;
    options.model = models() + "electrical.vam";
    options.harness = models() + "electrical.vah";
    options.until = 5.0;
    options.step = 0.25;
    options.commands = {{1.0, "Relay1.cmdClose"}};
    options.faults = {{3.0, "Load.failedOpen"}};
    options.seed = seed;
    std::ostringstream out;
    VexoTools::ScenarioSimulation(options, out).execute();
    return out.str();
}

std::vector<std::unique_ptr<Zel::ZelData>> recordsOf(const std::string& text) {
    Zel::MessageDriver reader;
    EXPECT_TRUE(reader.parseString(text, "simulated"));
    std::vector<std::unique_ptr<Zel::ZelData>> records;
    while (Zel::ZelData* record = reader.getNextMessage()) {
        records.emplace_back(record);
    }
    return records;
}

// The modelling guide's heater, its thermometer without noise, switched on at 0 s: the room stays
// at 20 degrees until the heater fails off, then cools by a tenth of its excess over 10 degrees a
// second.
VexoTools::ScenarioSimulation::Options heater(std::vector<VexoTools::ScenarioSimulation::Event> faults) {
    VexoTools::ScenarioSimulation::Options options;
    options.model = "heater.vam";
    options.harness = "heater.vah";
    options.until = 4.0;
    options.step = 1.0;
    options.commands = {{0.0, "Heater.cmdOn"}};
    options.faults = std::move(faults);
    return options;
}

std::vector<double> thermometer(const std::string& scenario) {
    std::vector<double> readings;
    for (const auto& record : recordsOf(scenario)) {
        if (auto reading = dynamic_cast<const Zel::SensorData*>(record.get())) {
            readings.push_back(std::stod(reading->getSensors().at("Room.thermometer")->text()));
        }
    }
    return readings;
}

using Outcome = ProgramRun;

Outcome runProgram(const std::string& arguments) { return ProgramRun::of(arguments); }

} // namespace

struct FaultTimeCase {
    double time;
    std::vector<double> readings;
};

// Lets ctest list the case by its fault time rather than by its bytes.
void PrintTo(const FaultTimeCase& c, std::ostream* out) { *out << c.time << " s"; }

class ScenarioSimulationFaultTime : public testing::TestWithParam<FaultTimeCase> {};

// The new mode starts from the state the old one reached at the fault's own time, between readings
// too, and a reading at the fault's time is the state then.
TEST_P(ScenarioSimulationFaultTime, ContinuesFromTheStateAtTheFault) {
    std::ostringstream out;
    VexoTools::ScenarioSimulation(heater({{GetParam().time, "Heater.failedOff"}}), out).execute();
    const std::vector<double> readings = thermometer(out.str());
    ASSERT_EQ(readings.size(), GetParam().readings.size());
    for (std::size_t i = 0; i < readings.size(); ++i) {
        EXPECT_NEAR(readings[i], GetParam().readings[i], 1e-6) << "at " << i << " s";
    }
}

INSTANTIATE_TEST_SUITE_P(Heater, ScenarioSimulationFaultTime,
                         testing::Values(FaultTimeCase{2.0, {20, 20, 20, 19, 18.1}},
                                         FaultTimeCase{2.5, {20, 20, 20, 19.5, 18.55}},
                                         FaultTimeCase{0.0, {20, 19, 18.1, 17.29, 16.561}}));

struct RefusedFault {
    std::string fault;
    std::string message;
};

// Lets ctest list the case by its fault rather than by its bytes.
void PrintTo(const RefusedFault& c, std::ostream* out) { *out << '"' << c.fault << '"'; }

class ScenarioSimulationRefusedFault : public testing::TestWithParam<RefusedFault> {};

// Unknown components and modes and nominal modes are no injections: refused, naming the option,
// and nothing is written.
TEST_P(ScenarioSimulationRefusedFault, NamesTheOptionAndWritesNothing) {
    std::ostringstream out;
    VexoTools::ScenarioSimulation simulation(heater({{1.0, GetParam().fault}}), out);
    try {
        simulation.execute();
        ADD_FAILURE() << GetParam().fault << " was accepted";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(error.what(), "--fault 1:" + GetParam().fault + ": " + GetParam().message);
    }
    EXPECT_EQ(out.str(), "");
}

INSTANTIATE_TEST_SUITE_P(Heater, ScenarioSimulationRefusedFault,
                         testing::Values(RefusedFault{"Nope.failedOff", "the model has no component Nope"},
                                         RefusedFault{"Heater.melted", "Heater has no mode melted"},
                                         RefusedFault{"Heater.off", "off is a nominal mode of Heater, not a fault"},
                                         RefusedFault{"Heater.on", "on is a nominal mode of Heater, not a fault"}));

// A refused request leaves an earlier --out as it was and creates none; a good one replaces it.
TEST(ScenarioSimulationTest, OutIsWrittenWholeOrNotAtAll) {
    const std::filesystem::path directory = std::filesystem::temp_directory_path() / "vexo-simulate-out-test";
    std::filesystem::remove_all(directory);
    std::filesystem::create_directories(directory);
    const std::string kept = (directory / "kept.scn").string(), absent = (directory / "absent.scn").string();
    std::ofstream(kept) << "earlier\n";
    const std::string request = "simulate heater.vam heater.vah --until 4 --step 1 --command 0:Heater.cmdOn ";
    const Outcome refused = runProgram(request + "--fault 1:Nope.failedOff --out " + kept);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.output, "--fault 1:Nope.failedOff: the model has no component Nope\n");
    EXPECT_EQ(runProgram(request + "--fault 1:Heater.on --out " + absent).status, 1);
    std::ifstream earlier(kept);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(earlier), {}), "earlier\n");
    EXPECT_FALSE(std::filesystem::exists(absent));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory), {}), 1);
    EXPECT_EQ(runProgram(request + "--fault 2:Heater.failedOff --out " + kept).status, 0);
    std::ifstream written(kept);
    EXPECT_EQ(thermometer(std::string(std::istreambuf_iterator<char>(written), {})),
              (std::vector<double>{20, 20, 20, 19, 18.1}));
    std::filesystem::remove_all(directory);
}

TEST(ScenarioSimulationTest, NoiseIsReproducibleBySeed) {
    EXPECT_EQ(simulate(3), simulate(3));
    EXPECT_NE(simulate(3), simulate(4));
}

// The load draws 28 V / 14 ohm while the relay is closed and the load sound; the harness allows
// 0.05 A of noise under its constant noise model.
TEST(ScenarioSimulationTest, ReadingsFollowTheCommandAndTheModeChangeWithinTheNoise) {
    const auto records = recordsOf(simulate(11));
    int readings = 0, commands = 0, injections = 0;
    for (const auto& record : records) {
        if (auto reading = dynamic_cast<const Zel::SensorData*>(record.get())) {
            ++readings;
            const double expected = reading->timestamp >= 1000 && reading->timestamp < 3000 ? 2.0 : 0.0;
            const double current = std::stod(reading->getSensors().at("Load.sensedCurrent")->text());
            EXPECT_LE(std::fabs(current - expected), 0.05) << "at " << reading->timestamp << " ms";
        } else if (auto command = dynamic_cast<const Zel::CommandData*>(record.get())) {
            ++commands;
            EXPECT_EQ(command->timestamp, 1000);
            EXPECT_EQ(command->getCommandID(), "Relay1.cmdClose");
        } else if (auto injection = dynamic_cast<const Zel::FaultInjectData*>(record.get())) {
            ++injections;
            EXPECT_EQ(injection->timestamp, 3000);
            EXPECT_EQ(injection->getFault(), Zel::Fault("Load", "failedOpen"));
        }
    }
    EXPECT_EQ(readings, 21);
    EXPECT_EQ(commands, 1);
    EXPECT_EQ(injections, 1);
}

TEST(ScenarioSimulationTest, RefusesBadRequests) {
    VexoTools::ScenarioSimulation::Options options;
    options.model = models() + "electrical.vam";
    options.harness = models() + "electrical.vxh";
    std::ostringstream out;
    EXPECT_THROW(VexoTools::ScenarioSimulation(options, out), std::runtime_error);
    options.harness = models() + "electrical.vah";
    options.step = 0.0;
    EXPECT_THROW(VexoTools::ScenarioSimulation(options, out), std::runtime_error);
    options.step = 1.0;
    options.faults = {{1.0, "Load"}};
    EXPECT_THROW(VexoTools::ScenarioSimulation(options, out), std::runtime_error);
}

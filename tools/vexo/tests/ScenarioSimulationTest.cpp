#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tools/vexo/ScenarioSimulation.h"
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

} // namespace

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

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "BoolValue.h"
#include "CommandData.h"
#include "ConnectorFactory.h"
#include "ProfilingData.h"
#include "RawSocket.h"
#include "RecordCollector.h"
#include "RecoveryData.h"
#include "ScenarioStatusData.h"
#include "TempDir.h"
#include "ZelConfig.h"
#include "ZelConnector.h"
#include "ZelException.h"

using namespace Zel;
using ZelTest::RawSocket;
using ZelTest::RecordCollector;

namespace {

// The configuration is read once per process: one ZEL_HOME with ports free
// at start-up serves every test of the process.
const ZelTest::TempDir& home() {
    static const ZelTest::TempDir dir;
    static const bool written = [] {
        std::string config = "RUN_ORACLE \"TRUE\"\n";
        for (const char* key : {"SL_SDS_PORT", "SR_SL_PORT", "SDS_SR_PORT", "SDS_DA_PORT",
                                "SR_DA_PORT", "SR_OR_PORT"}) {
            config += std::string(key) + " \"" + std::to_string(RawSocket::freePort()) + "\"\n";
        }
        dir.write("Zel.cfg", config);
        setenv("ZEL_HOME", dir.path().c_str(), 1);
        return true;
    }();
    (void)written;
    return dir;
}

std::unique_ptr<ZelConnector> own(ZelConnector* connector) {
    return std::unique_ptr<ZelConnector>(connector);
}

// The five roles of a run in one process, started in the run's order and
// each proven connected to its peers by a record that came through.
class ConnectorRouting : public testing::Test {
protected:
    void SetUp() override {
        home();
        loader = own(ConnectorFactory::getScenarioLoaderConnector(&atLoader));
        source = own(ConnectorFactory::getSDSConnector(&atSource));
        recorder = own(ConnectorFactory::getScenarioRecorderConnector(&atRecorder));
        algorithm = own(ConnectorFactory::getDAConnector(&atAlgorithm));
        oracle = own(ConnectorFactory::getOracleConnector(&atOracle));
        loader->initConnections();

        const CommandData command(1, CommandSet());
        ASSERT_TRUE(algorithm->sendMessage(&command));
        const ScenarioStatusData ready(2, ScenarioStatusData::SR_READY);
        recorder->sendMessage(&ready);
        ASSERT_EQ(atSource.waitFor(2).size(), 2u);
        ASSERT_TRUE(oracle->sendMessage(&ready));
        const ProfilingData profile(3, 4, 5);
        ASSERT_TRUE(loader->sendMessage(&profile));
        ASSERT_EQ(atRecorder.waitFor(3).size(), 3u);
    }

    void TearDown() override {
        oracle.reset();
        algorithm.reset();
        recorder.reset();
        source.reset();
        loader.reset();
    }

    RecordCollector atLoader, atSource, atRecorder, atAlgorithm, atOracle;
    std::unique_ptr<ZelConnector> loader, source, recorder, algorithm, oracle;
};

CommandData commandFrom(const std::string& source, const std::string& id) {
    BoolValue on(true);
    CommandData command(7, id, &on);
    command.source = source;
    return command;
}

}  // namespace

TEST_F(ConnectorRouting, DataSourceStatusReachesAllThreePeers) {
    const ScenarioStatusData started(5, ScenarioStatusData::STARTED);
    EXPECT_TRUE(source->sendMessage(&started));
    EXPECT_EQ(atLoader.waitFor(1).back(), "scenarioStatus @5 SCENARIO_STARTED;");
    EXPECT_EQ(atRecorder.waitFor(4).back(), "scenarioStatus @5 <SDS> SCENARIO_STARTED;");
    EXPECT_EQ(atAlgorithm.waitFor(1).back(), "scenarioStatus @5 SCENARIO_STARTED;");
}

// Only the data source's commands reach the oracle: not the algorithm's, and
// not the oracle's own back again.
TEST_F(ConnectorRouting, RecorderPassesOnlyScenarioCommandsToTheOracle) {
    for (const char* from : {"DA", "OR"}) {
        const CommandData command = commandFrom(from, std::string("From") + from);
        EXPECT_FALSE(recorder->sendMessage(&command)) << from;
    }
    const CommandData scenario = commandFrom("SDS", "FromSDS");
    EXPECT_TRUE(recorder->sendMessage(&scenario));
    EXPECT_EQ(atOracle.waitFor(1), std::vector<std::string>{"command @7 <SDS> { FromSDS = true };"});
}

TEST_F(ConnectorRouting, RecorderHandsOnlyTheOraclesRecoveryToTheAlgorithm) {
    RecoveryData fromSource(9, FaultSet(), CommandSet(), 1.0, "sds");
    fromSource.source = "SDS";
    RecoveryData fromOracle(10, FaultSet(), CommandSet(), 2.0, "or");
    fromOracle.source = "OR";
    EXPECT_FALSE(recorder->sendMessage(&fromSource));
    EXPECT_FALSE(recorder->sendMessage(&fromOracle));
    EXPECT_EQ(atAlgorithm.waitFor(1),
              std::vector<std::string>{
                  "recoveryInfo @10 <OR> faults = {  }, commands = {  },  cost = 2, notes = 'or';"});
}

TEST_F(ConnectorRouting, NullRecordIsRejectedByEveryRole) {
    for (ZelConnector* connector :
         {loader.get(), source.get(), recorder.get(), algorithm.get(), oracle.get()}) {
        EXPECT_THROW(connector->sendMessage(nullptr), std::bad_typeid);
    }
}

TEST(ConnectorFactory, LoaderWithoutPeersSendsNothingAndSucceeds) {
    home();
    RecordCollector collector;
    auto loader = own(ConnectorFactory::getScenarioLoaderConnector(&collector));
    const ProfilingData profile(1, 2, 3);
    const ScenarioStatusData status(ScenarioStatusData::SDS_AWAITING_DA);
    EXPECT_TRUE(loader->sendMessage(&profile));
    EXPECT_TRUE(loader->sendMessage(&status));
}

TEST(ConnectorFactory, RecorderWithoutDataSourceFailsToConnect) {
    home();
    RecordCollector collector;
    try {
        own(ConnectorFactory::getScenarioRecorderConnector(&collector));
        FAIL() << "a recorder connected without a data source";
    } catch (const ZelException& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Couldn't connect on port " + std::to_string(ZelConfig::getInstance()->getInt("SDS_SR_PORT")));
    }
}

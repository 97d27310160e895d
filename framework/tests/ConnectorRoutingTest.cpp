/*
 * Checks which peers each of the five role connectors hands a record to, and what its send
 * returns, with all roles running as connected peers in one process. A fixture starts every role
 * and proves each link with a record before a test runs. Helpers turn record text with a
 * placeholder stamp into records and read back the stamps each role's collector holds. Tests
 * without the fixture build only some roles. Those that change the configuration run in a fresh
 * process, because it is read once per process.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include "framework/tests/FreshProcess.h"
#include "framework/tests/RecordCollector.h"
#include <zel/BoolValue.h>
#include <zel/CommandData.h>
#include <zel/ConnectorFactory.h>
#include <zel/MessageDriver.h>
#include <zel/ProfilingData.h>
#include <zel/RecoveryData.h>
#include <zel/RunHome.h>
#include <zel/ScenarioStatusData.h>
#include <zel/ZelConfig.h>
#include <zel/ZelConnector.h>
#include <zel/ZelException.h>

using namespace Zel;
using ZelTest::expectInFreshProcess;
using ZelTest::RecordCollector;
using ZelTest::thrownMessage;
using Stamps = std::set<std::int64_t>;

namespace {

// The configuration is read once per process: one ZEL_HOME with ports free
// at start-up serves every test of the process.
void home() { static const RunHome home; }

// The factory hands out a raw pointer; wrapping it deletes the connector when the owner goes out
// of scope.
std::unique_ptr<ZelConnector> own(ZelConnector* connector) { return std::unique_ptr<ZelConnector>(connector); }

// The five roles of a run in one process, started in the run's order and
// each proven connected to its peers by a record that came through.
class ConnectorRouting : public testing::Test {
protected:
    void SetUp() override {
        // Runs before the first connector, so that the factory reads the run home's configuration.
        home();
        // Started from loader to oracle; a role built before a peer it dials fails with "Couldn't
        // connect on port", as the recorder and oracle tests below show.
        loader = own(ConnectorFactory::getScenarioLoaderConnector(&atLoader));
        source = own(ConnectorFactory::getSDSConnector(&atSource));
        recorder = own(ConnectorFactory::getScenarioRecorderConnector(&atRecorder));
        algorithm = own(ConnectorFactory::getDAConnector(&atAlgorithm));
        oracle = own(ConnectorFactory::getOracleConnector(&atOracle));
        loader->initConnections();

        const CommandData command(1, CommandSet());
        ASSERT_TRUE(algorithm->sendMessage(&command));
        const ScenarioStatusData ready(2, ScenarioStatusData::SR_READY);
        // The recorder's result is not checked; only the arrival at the data source below counts.
        recorder->sendMessage(&ready);
        // Two records at the data source, the algorithm's command and the recorder's status, prove
        // both links into it; the count is asserted so that a missing link stops the test here.
        ASSERT_EQ(atSource.waitFor(2).size(), 2u);
        ASSERT_TRUE(oracle->sendMessage(&ready));
        const ProfilingData profile(3, 4, 5);
        ASSERT_TRUE(loader->sendMessage(&profile));
        // Three records at the recorder, from the algorithm, the oracle and the loader, prove the
        // links into it.
        ASSERT_EQ(atRecorder.waitFor(3).size(), 3u);
    }

    void TearDown() override {
        // Connectors are destroyed in the reverse of their start order, and all of them before the
        // collectors, which are declared earlier.
        oracle.reset();
        algorithm.reset();
        recorder.reset();
        source.reset();
        loader.reset();
    }

    // Role values index the arrays of connectorOf and collectorOf, so the enum and both arrays
    // must list the roles in the same order.
    enum Role { SL, SDS, SR, DA, OR };

    ZelConnector& connectorOf(Role role) {
        ZelConnector* connectors[] = {loader.get(), source.get(), recorder.get(), algorithm.get(), oracle.get()};
        return *connectors[role];
    }
    RecordCollector& collectorOf(Role role) {
        RecordCollector* collectors[] = {&atLoader, &atSource, &atRecorder, &atAlgorithm, &atOracle};
        return *collectors[role];
    }

    RecordCollector atLoader, atSource, atRecorder, atAlgorithm, atOracle;
    std::unique_ptr<ZelConnector> loader, source, recorder, algorithm, oracle;
};

// A command named by id and set to true, with stamp 7 and the given source.
CommandData commandFrom(const std::string& source, const std::string& id) {
    BoolValue on(true);
    CommandData command(7, id, &on);
    command.source = source;
    return command;
}

// The record written in text, "@T" standing for the stamp, with the source
// a connector would have stamped on it.
std::unique_ptr<ZelData> recordOf(std::string text, std::int64_t stamp, const std::string& source) {
    // A text without "@T" makes find return npos and replace throw std::out_of_range; with stamp
    // 12, "error @T 'e';" becomes "error @12 'e';".
    text.replace(text.find("@T"), 2, "@" + std::to_string(stamp));
    MessageDriver driver;
    driver.parseString(text, "routing case");
    // The record leaves the driver's queue and is owned by the returned pointer.
    std::unique_ptr<ZelData> record(driver.getNextMessage());
    record->source = source;
    return record;
}

// The stamps, from first on, of the records a role has received.
Stamps stampsAt(RecordCollector& collector, std::int64_t first) {
    Stamps stamps;
    // Only the first "@digits" of a line counts, so "scenarioStatus @5 <SDS> SCENARIO_STARTED;"
    // gives 5; stamps below first are dropped, and a repeated stamp counts once.
    const std::regex stamp(R"(@(\d+))");
    for (const std::string& line : collector.lines()) {
        std::smatch match;
        if (std::regex_search(line, match, stamp) && std::stoll(match[1]) >= first) {
            stamps.insert(std::stoll(match[1]));
        }
    }
    return stamps;
}

// What a role has received from first on, once every expected record is
// there and a stray one has had time to come too.
Stamps receivedAt(RecordCollector& collector, const Stamps& expected, std::int64_t first) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Waits at most 10 s for as many stamps as expected; with nothing expected it does not wait at
    // all, and only the 50 ms pause follows.
    while (stampsAt(collector, first).size() < expected.size() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The extra pause gives a record that should not arrive time to show up, so the caller's
    // comparison can catch it.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return stampsAt(collector, first);
}

const char* const COMMAND = "command @T { X = true };";
const char* const SENSORS = "sensors @T { a = 1 };";
const char* const ERROR = "error @T 'e';";
const char* const STATUS = "scenarioStatus @T DA_READY;";
const char* const PROFILE = "profilingInfo @T cpuTime = 1, maxMem = 2;";
const char* const INJECTION = "faultInjection @T isInjection = true, fault = { A = M };";
const char* const SCENARIO = "scenarioInfo @T scenarioName = 's', system = 'b', systemVersion = '1', daName = 'x', "
                             "daVersion = 'y', frameworkVersion = 'z', scenarioLength = 6, notes = '';";
const char* const RECOVERY = "recoveryInfo @T faults = { A = M }, commands = { R = false },  cost = 2.5, notes = 'r';";
const char* const DIAGNOSIS =
    "diagnosis @T detection = true, isolation = false, candidates = { { A = M } }, notes = '';";

} // namespace

TEST_F(ConnectorRouting, DataSourceStatusReachesAllThreePeers) {
    const ScenarioStatusData started(5, ScenarioStatusData::STARTED);
    EXPECT_TRUE(source->sendMessage(&started));
    // The loader and the algorithm had no records before this one and the recorder had three from
    // set-up, hence waitFor(4); only the recorder's copy carries the <SDS> source.
    EXPECT_EQ(atLoader.waitFor(1).back(), "scenarioStatus @5 SCENARIO_STARTED;");
    EXPECT_EQ(atRecorder.waitFor(4).back(), "scenarioStatus @5 <SDS> SCENARIO_STARTED;");
    EXPECT_EQ(atAlgorithm.waitFor(1).back(), "scenarioStatus @5 SCENARIO_STARTED;");
}

// Only the data source's commands reach the oracle: not the algorithm's, and
// not the oracle's own back again.
TEST_F(ConnectorRouting, RecorderPassesOnlyScenarioCommandsToTheOracle) {
    // Both rejected commands return false; the single line at the oracle shows that neither was
    // passed on, since all three share stamp 7.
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
    // Both sends return false even though the oracle's recovery is delivered; only that one, stamp
    // 10, reaches the algorithm.
    EXPECT_FALSE(recorder->sendMessage(&fromSource));
    EXPECT_FALSE(recorder->sendMessage(&fromOracle));
    EXPECT_EQ(
        atAlgorithm.waitFor(1),
        std::vector<std::string>{"recoveryInfo @10 <OR> faults = {  }, commands = {  },  cost = 2, notes = 'or';"});
}

// Every route of every role, with all peers connected: who gets the record
// and what the send returns.
TEST_F(ConnectorRouting, EachRoleSendsEachKindOfRecordToItsPeers) {
    // The loader's link to the data source is the one not yet proven.
    const ScenarioStatusData hello(99, ScenarioStatusData::SDS_AWAITING_DA);
    // Stamp 99 lies below first, so this record does not count in the results.
    ASSERT_TRUE(source->sendMessage(&hello));
    ASSERT_EQ(atLoader.waitFor(1).size(), 1u);

    // Each case names the sending role, the record text, the source set on it before the send, the
    // roles that must receive it, and what sendMessage must return; a send can return false while
    // a peer still gets the record, as with the recorder's status from the algorithm.
    const struct {
        Role from;
        const char* text;
        const char* source;
        std::set<Role> to;
        bool result;
    } cases[] = {
        {SL, PROFILE, "", {SR}, true},      {SL, ERROR, "", {SR, SDS}, true},   {SL, STATUS, "", {SR, SDS}, true},
        {SL, COMMAND, "", {SDS}, true},     {SL, SENSORS, "", {SDS}, true},     {SDS, INJECTION, "", {SR}, true},
        {SDS, SCENARIO, "", {SR}, true},    {SDS, RECOVERY, "", {SR}, true},    {SDS, STATUS, "", {SR, SL, DA}, true},
        {SDS, SENSORS, "", {SR, DA}, true}, {SDS, COMMAND, "", {SR, DA}, true}, {SDS, ERROR, "", {SR, DA}, true},
        {SR, COMMAND, "SDS", {OR}, true},   {SR, COMMAND, "SL", {OR}, true},    {SR, COMMAND, "DA", {}, false},
        {SR, COMMAND, "OR", {}, false},     {SR, SCENARIO, "SDS", {}, false},   {SR, STATUS, "DA", {SDS}, false},
        {SR, STATUS, "OR", {SDS}, false},   {SR, RECOVERY, "OR", {DA}, false},  {SR, RECOVERY, "SDS", {}, false},
        {SR, DIAGNOSIS, "DA", {OR}, true},  {SR, INJECTION, "SDS", {OR}, true}, {SR, PROFILE, "SL", {OR}, true},
        {SR, ERROR, "DA", {OR}, true},      {SR, SENSORS, "SDS", {OR}, true},   {SR, PROFILE, "OR", {}, false},
        {SR, ERROR, "OR", {}, false},       {DA, COMMAND, "", {SDS, SR}, true}, {DA, DIAGNOSIS, "", {SR}, true},
        {DA, STATUS, "", {SR}, true},       {OR, RECOVERY, "", {SR}, true},     {OR, COMMAND, "", {SR}, true},
    };
    const std::int64_t first = 100;
    std::map<Role, Stamps> expected;
    // Each case gets its own stamp from 100 up, so a stamp tells which case a received record came
    // from; the stamps of set-up and the hello lie below 100.
    std::int64_t stamp = first;
    for (const auto& c : cases) {
        const std::unique_ptr<ZelData> record = recordOf(c.text, stamp, c.source);
        EXPECT_EQ(connectorOf(c.from).sendMessage(record.get()), c.result)
            << "role " << c.from << " sending " << c.text << " from '" << c.source << "'";
        for (Role to : c.to) {
            expected[to].insert(stamp);
        }
        ++stamp;
    }
    // A role named by no case gets an empty set through operator[], which checks that it receives
    // nothing from 100 on.
    for (Role role : {SL, SDS, SR, DA, OR}) {
        EXPECT_EQ(receivedAt(collectorOf(role), expected[role], first), expected[role]) << "received by role " << role;
    }
}

TEST_F(ConnectorRouting, NullRecordIsRejectedByEveryRole) {
    for (ZelConnector* connector : {loader.get(), source.get(), recorder.get(), algorithm.get(), oracle.get()}) {
        // Every role is expected to throw std::bad_typeid for a null record rather than return
        // false.
        EXPECT_THROW(connector->sendMessage(nullptr), std::bad_typeid);
    }
}

TEST(ConnectorFactory, LoaderWithoutPeersSendsNothingAndSucceeds) {
    home();
    RecordCollector collector;
    auto loader = own(ConnectorFactory::getScenarioLoaderConnector(&collector));
    const ProfilingData profile(1, 2, 3);
    const ScenarioStatusData status(ScenarioStatusData::SDS_AWAITING_DA);
    // In the routing table profiling goes to the recorder, and a status to the recorder and the
    // data source; with neither present, both sends still return true.
    EXPECT_TRUE(loader->sendMessage(&profile));
    EXPECT_TRUE(loader->sendMessage(&status));
}

TEST(ConnectorFactory, RecorderWithoutDataSourceFailsToConnect) {
    home();
    RecordCollector collector;
    try {
        // The factory throws from inside the call, so own receives nothing, and the failure line
        // is reached only if construction succeeds.
        own(ConnectorFactory::getScenarioRecorderConnector(&collector));
        FAIL() << "a recorder connected without a data source";
    } catch (const ZelException& e) {
        // The message names the port the recorder dials for the data source, read from the
        // configuration.
        EXPECT_EQ(std::string(e.what()), "Couldn't connect on port " +
                                             std::to_string(ZelConfig::getInstance()->getInt(ZelConfig::SDS_SR_PORT)));
    }
}

// A peer not connected yet fails the send where the role sends regardless and
// is skipped where the role looks at the socket first; the other peers get
// the record either way.
TEST(ConnectorFactory, UnconnectedPeersFailOrAreSkippedByRole) {
    home();
    RecordCollector atLoader, atSource, atRecorder;
    // No algorithm or oracle is built, so their links stay empty for the whole test.
    auto loader = own(ConnectorFactory::getScenarioLoaderConnector(&atLoader));
    auto source = own(ConnectorFactory::getSDSConnector(&atSource));
    auto recorder = own(ConnectorFactory::getScenarioRecorderConnector(&atRecorder));
    // Each arrival proves a link: recorder to data source, data source to loader.
    const ScenarioStatusData ready(1, ScenarioStatusData::SR_READY);
    recorder->sendMessage(&ready);
    ASSERT_EQ(atSource.waitFor(1).size(), 1u);
    const std::unique_ptr<ZelData> status = recordOf(STATUS, 2, "");
    // The data source's status goes to the recorder and the loader but fails for the missing
    // algorithm, hence false; the loader's single record below proves that link.
    EXPECT_FALSE(source->sendMessage(status.get())) << "no algorithm";
    ASSERT_EQ(atLoader.waitFor(1).size(), 1u);

    // Stamps 10 to 15 are given in case order: sensors 10, scenario 11, error 12, profile 13,
    // command 14, diagnosis 15.
    const struct {
        ZelConnector* from;
        const char* text;
        const char* source;
        bool result;
    } cases[] = {
        {source.get(), SENSORS, "", false},      // to the recorder, not the algorithm
        {source.get(), SCENARIO, "", true},      // the recorder only
        {loader.get(), ERROR, "", true},         // the data source; no recorder yet
        {loader.get(), PROFILE, "", true},       // nobody
        {recorder.get(), COMMAND, "SDS", false}, // the oracle's listener has no peer
        {recorder.get(), DIAGNOSIS, "DA", false},
    };
    std::int64_t stamp = 10;
    for (const auto& c : cases) {
        const std::unique_ptr<ZelData> record = recordOf(c.text, stamp++, c.source);
        EXPECT_EQ(c.from->sendMessage(record.get()), c.result) << c.text;
    }
    // From stamp 2 on, the recorder has the status and the data source's sensors and scenario, the
    // data source only the loader's error, and the loader only the status; the recorder's stamp-1
    // status at the data source falls below the cut.
    EXPECT_EQ(receivedAt(atRecorder, {2, 10, 11}, 2), (Stamps{2, 10, 11}));
    EXPECT_EQ(receivedAt(atSource, {12}, 2), (Stamps{12}));
    EXPECT_EQ(receivedAt(atLoader, {2}, 2), (Stamps{2}));
}

TEST(ConnectorFactory, RecorderListensForTheOracleOnlyWhenTheSwitchIsTRUE) {
    expectInFreshProcess([] {
        RunHome home;
        home.set(ZelConfig::RUN_ORACLE, "true");
        RecordCollector atLoader, atSource, atRecorder, atOracle;
        auto loader = own(ConnectorFactory::getScenarioLoaderConnector(&atLoader));
        auto source = own(ConnectorFactory::getSDSConnector(&atSource));
        auto recorder = own(ConnectorFactory::getScenarioRecorderConnector(&atRecorder));
        // With the switch set to lowercase "true", the oracle finds no recorder listening and its
        // dial fails with the port from SR_OR_PORT.
        EXPECT_EQ(thrownMessage([&] { own(ConnectorFactory::getOracleConnector(&atOracle)); }),
                  "Couldn't connect on port " +
                      std::to_string(ZelConfig::getInstance()->getInt(ZelConfig::SR_OR_PORT)));
        const CommandData command = commandFrom("SDS", "X");
        // With no oracle linked, the recorder's scenario command fails to send.
        EXPECT_FALSE(recorder->sendMessage(&command));
    });
}

TEST(ConnectorFactory, RecorderNeedsTheOracleSwitch) {
    expectInFreshProcess([] {
        RunHome home;
        // An empty value for the switch makes the recorder's construction fail as if the key were
        // absent.
        home.set(ZelConfig::RUN_ORACLE, "");
        RecordCollector atLoader, atSource, atRecorder;
        auto loader = own(ConnectorFactory::getScenarioLoaderConnector(&atLoader));
        auto source = own(ConnectorFactory::getSDSConnector(&atSource));
        EXPECT_EQ(thrownMessage([&] { own(ConnectorFactory::getScenarioRecorderConnector(&atRecorder)); }),
                  "Config key RUN_ORACLE not found.");
    });
}

/*
 * Tests RunHome, which builds a temporary home holding a configuration file and points ZEL_HOME at
 * it. The first two tests work inside fresh processes, so the configuration singleton is read
 * first from the home they create. The last test runs in this process, checks that the home and
 * everything under it are removed when it goes out of scope, and then restores ZEL_HOME.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "framework/tests/FreshProcess.h"
#include <zel/RunHome.h>
#include <zel/ZelConfig.h>

using Zel::RunHome;
using Zel::ZelConfig;
using ZelTest::expectInFreshProcess;
using ZelTest::thrownMessage;

// What a process started in the home reads: every link's port, distinct from
// the others, the oracle switch and the folders; ZEL_HOME names the home.
TEST(RunHome, WritesDistinctPortsThatTheConfigurationReads) {
    // Each oracle setting runs in its own fresh process, so the configuration is read from that
    // setting's home.
    for (const bool runOracle : {true, false}) {
        expectInFreshProcess([runOracle] {
            const RunHome home(runOracle);
            EXPECT_EQ(std::string(std::getenv("ZEL_HOME")), home.path());
            const ZelConfig* config = ZelConfig::getInstance();
            std::set<int> ports;
            for (const char* key : ZelConfig::PORT_KEYS) {
                EXPECT_EQ(config->getInt(key), home.port(key)) << key;
                EXPECT_GT(home.port(key), 0) << key;
                ports.insert(home.port(key));
            }
            // A set as large as the key list shows that no two links share a port.
            EXPECT_EQ(ports.size(), ZelConfig::PORT_KEYS.size());
            EXPECT_EQ(config->get(ZelConfig::RUN_ORACLE), runOracle ? "TRUE" : "FALSE");
            EXPECT_EQ(config->get("SYSTEMCAT_DIR"), home.path());
            EXPECT_EQ(config->get("BIN_DIR"), home.path());
        });
    }
}

TEST(RunHome, SetChangesOrRemovesAnEntry) {
    // An empty value removes the key, so the later read throws "not found"; with a non-empty
    // value, no message is expected.
    for (const std::string value : {"true", ""}) {
        expectInFreshProcess([value] {
            RunHome home;
            home.set(ZelConfig::RUN_ORACLE, value);
            const std::string read =
                thrownMessage([&] { EXPECT_EQ(ZelConfig::getInstance()->get(ZelConfig::RUN_ORACLE), value); });
            EXPECT_EQ(read, value.empty() ? "Config key RUN_ORACLE not found." : "");
            // The port entries must survive the change made by set.
            EXPECT_EQ(ZelConfig::getInstance()->getInt(ZelConfig::SR_OR_PORT), home.port(ZelConfig::SR_OR_PORT));
        });
    }
}

TEST(RunHome, IsRemovedWithItsFiles) {
    // ZEL_HOME is saved here because constructing a RunHome points it at the new home.
    const char* before = std::getenv("ZEL_HOME");
    const std::string previous = before != nullptr ? before : "";
    std::string path;
    {
        const RunHome home;
        path = home.path();
        ASSERT_TRUE(std::filesystem::exists(path + "/Zel.cfg"));
        // A nested directory the home did not create checks that removal is recursive.
        std::filesystem::create_directories(path + "/Lib/deeper");
    }
    EXPECT_FALSE(std::filesystem::exists(path));
    // Other tests of this process may have read their configuration from
    // the earlier home.
    setenv("ZEL_HOME", previous.c_str(), 1);
}

/*
 * Checks how ZelConfig reads Zel.cfg from the directory named by ZEL_HOME, how it parses lines and
 * numbers, and how it creates its single instance. Each case runs in expectInFreshProcess because
 * the instance stays put once created or destroyed, for the rest of the process. thrownMessage
 * returns the text of the exception its callable throws.
 */
#include "framework/tests/FreshProcess.h"
#include "framework/tests/TempDir.h"
#include <zel/ZelConfig.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

using Zel::ZelConfig;
using ZelTest::expectInFreshProcess;
using ZelTest::TempDir;
using ZelTest::thrownMessage;

namespace {

// A value of 5000 characters checks that long lines are read whole.
const std::string LONG_VALUE(5000, 'x');

// Covers each line form. Text before the first quote is skipped and text after the closing quote
// is ignored. An unclosed quote runs to the end of the line, and a line with no quote yields the
// whole line, key included.
const std::string SAMPLE_FILE = "SL_SDS_PORT \"6001\"\n"
                                "SR_SL_PORT = \"6002\"\n"
                                "SYSTEMCAT_DIR \"/opt/zel/catalog dir\" trailing \"text\"\n"
                                "UNCLOSED \"rest of the line\n"
                                "BARE value without quotes\n"
                                "ALONE\n"
                                "EMPTY \"\"\n"
                                "SL_SDS_PORT \"7001\"\n"
                                "SPACED \" 42abc\"\n"
                                "LETTERS \"abc\"\n"
                                "NEGATIVE \"-17\"\n"
                                "BIG \"99999999999\"\n"
                                "BLANK \"\"\n"
                                "LONG \"" +
                                LONG_VALUE + "\"\n";

// Writes Zel.cfg holding text into home and points ZEL_HOME at home + suffix.
void useConfig(const TempDir& home, const std::string& text, const std::string& suffix = "") {
    home.write("Zel.cfg", text);
    // Overwrites any earlier ZEL_HOME, and the suffix lets a case add trailing slashes to the
    // directory.
    setenv("ZEL_HOME", (home.path() + suffix).c_str(), 1);
}

} // namespace

TEST(ZelConfig, ReadsEachLineByItsQuotingRules) {
    expectInFreshProcess([] {
        TempDir home;
        useConfig(home, SAMPLE_FILE);
        const ZelConfig* config = ZelConfig::getInstance();
        ASSERT_NE(config, nullptr);
        const struct {
            const char* key;
            std::string value;
        } cases[] = {
            {"SL_SDS_PORT", "6001"}, // the first of two lines wins
            {"SR_SL_PORT", "6002"},
            {"SYSTEMCAT_DIR", "/opt/zel/catalog dir"},
            {"UNCLOSED", "rest of the line"},
            {"BARE", "BARE value without quotes"},
            {"ALONE", "ALONE"},
            {"EMPTY", ""},
            {"LONG", LONG_VALUE},
        };
        for (const auto& c : cases) {
            EXPECT_EQ(config->get(c.key), c.value) << c.key;
        }
        // A missing key throws rather than yielding an empty string.
        EXPECT_EQ(thrownMessage([&] { config->get("RUN_ORACLE"); }), "Config key RUN_ORACLE not found.");
    });
}

TEST(ZelConfig, ReadsNumbersUpToTheFirstCharacterThatIsNoDigit) {
    expectInFreshProcess([] {
        TempDir home;
        useConfig(home, SAMPLE_FILE);
        const ZelConfig* config = ZelConfig::getInstance();
        ASSERT_NE(config, nullptr);
        // Numbers are read from after any leading spaces up to the first non-digit, so " 42abc"
        // gives 42. getLong accepts 99999999999, which getInt rejects as beyond the range of int.
        EXPECT_EQ(config->getInt("SL_SDS_PORT"), 6001);
        EXPECT_EQ(config->getInt("SPACED"), 42);
        EXPECT_EQ(config->getLong("SPACED"), 42L);
        EXPECT_EQ(config->getInt("NEGATIVE"), -17);
        EXPECT_EQ(config->getLong("BIG"), 99999999999L);
        const struct {
            const char* key;
            bool asLong;
            std::string message;
        } failures[] = {
            {"LETTERS", false, "Config key LETTERS is badly formed or not an int."},
            {"LETTERS", true, "Config key LETTERS is badly formed or not an int."},
            {"BLANK", false, "Config key BLANK is badly formed or not an int."},
            {"BIG", false, "Config key BIG is badly formed or not an int."}, // beyond int
            {"SDS_DA_PORT", false, "Config key SDS_DA_PORT not found."},
            {"SDS_DA_PORT", true, "Config key SDS_DA_PORT not found."},
        };
        // getLong reports its failures with the same not-an-int message as getInt.
        for (const auto& f : failures) {
            EXPECT_EQ(thrownMessage([&] {
                          if (f.asLong) {
                              config->getLong(f.key);
                          } else {
                              config->getInt(f.key);
                          }
                      }),
                      f.message)
                << f.key;
        }
    });
}

TEST(ZelConfig, FindsTheFileWithOrWithoutATrailingSlash) {
    // The empty, single-slash and double-slash suffixes all reach the same file.
    for (const std::string suffix : {"", "/", "//"}) {
        expectInFreshProcess([&] {
            TempDir home;
            useConfig(home, SAMPLE_FILE, suffix);
            ASSERT_NE(ZelConfig::getInstance(), nullptr);
            EXPECT_EQ(ZelConfig::getInstance()->get("SR_SL_PORT"), "6002");
        });
    }
}

TEST(ZelConfig, AFailedCreationLeavesNoInstanceAndIsRetried) {
    expectInFreshProcess([] {
        const std::string unset = "ZEL_HOME is not set. Please set this environment variable.";
        // An unset and an empty ZEL_HOME fail alike, and an existing directory without Zel.cfg
        // fails on opening. Once the file exists, the next call succeeds, so a failed attempt
        // leaves no instance behind.
        unsetenv("ZEL_HOME");
        EXPECT_EQ(thrownMessage([] { ZelConfig::getInstance(); }), unset);
        setenv("ZEL_HOME", "", 1);
        EXPECT_EQ(thrownMessage([] { ZelConfig::getInstance(); }), unset);

        TempDir home;
        setenv("ZEL_HOME", home.path().c_str(), 1);
        EXPECT_EQ(thrownMessage([] { ZelConfig::getInstance(); }), "Unable to open ZEL Directory config file.");

        home.write("Zel.cfg", "RUN_ORACLE \"TRUE\"\n");
        ASSERT_NE(ZelConfig::getInstance(), nullptr);
        EXPECT_EQ(ZelConfig::getInstance()->get("RUN_ORACLE"), "TRUE");
    });
}

TEST(ZelConfig, IsCreatedOnceAndNeverAgainAfterDestroy) {
    expectInFreshProcess([] {
        TempDir home;
        useConfig(home, SAMPLE_FILE);
        // Eight threads race on the first call and must all receive the same pointer.
        std::vector<ZelConfig*> seen(8, nullptr);
        std::vector<std::thread> threads;
        for (auto& slot : seen) {
            threads.emplace_back([&slot] { slot = ZelConfig::getInstance(); });
        }
        for (auto& thread : threads) {
            thread.join();
        }
        ASSERT_NE(seen.front(), nullptr);
        for (ZelConfig* config : seen) {
            EXPECT_EQ(config, seen.front());
        }
        // After destroy, getInstance returns null even though the config file is still readable.
        ZelConfig::destroy();
        EXPECT_EQ(ZelConfig::getInstance(), nullptr);
    });
    expectInFreshProcess([] {
        // Calling destroy before any instance exists also blocks any later creation.
        ZelConfig::destroy();
        TempDir home;
        useConfig(home, SAMPLE_FILE);
        EXPECT_EQ(ZelConfig::getInstance(), nullptr);
    });
}

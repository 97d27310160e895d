/*
 * Writes mapping files into a fresh temporary directory and checks SignalMapping::read. One test
 * covers the lookups in both directions between testbed names and model names, the model and
 * harness paths resolved beside the mapping file, and the abort locations. The other checks that
 * each bad entry is refused with a runtime_error whose message names the line as ":N:", or names
 * the missing model or harness.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string>

#include "peers/da/SignalMapping.h"

namespace {

class SignalMappingTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "mapping-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::string write(const std::string& text) const {
        const std::string file = m_dir + "/test.map";
        std::ofstream(file) << text;
        return file;
    }

    std::string m_dir;
};

} // namespace

TEST_F(SignalMappingTest, MapsBothWaysWithPathsBesideTheFile) {
    // The "#" starts a comment, so the model is just m.vam. The harness's relative sub/ path is
    // resolved against the mapping file's own directory.
    const SignalMapping mapping = SignalMapping::read(write("model m.vam  # the model\nharness sub/h.vah\n"
                                                            "sensor IT267 Load.sensedCurrent\n"
                                                            "command EY244=true Relay1.cmdClose\n"
                                                            "component EY244 Relay1\n"
                                                            "abort Relay1.stuckOpen\nabort Load.failedOpen\n"));
    EXPECT_EQ(mapping.model(), m_dir + "/m.vam");
    EXPECT_EQ(mapping.harness(), m_dir + "/sub/h.vah");
    EXPECT_EQ(mapping.variableOfSensor("IT267"), "Load.sensedCurrent");
    // A sensor with no entry gives nullopt rather than an empty string.
    EXPECT_EQ(mapping.variableOfSensor("E240"), std::nullopt);
    EXPECT_EQ(mapping.sensorOfVariable("Load.sensedCurrent"), "IT267");
    EXPECT_EQ(mapping.modelCommand("EY244", "true"), "Relay1.cmdClose");
    // A command entry maps only the value it names, so EY244=false has no model command.
    EXPECT_EQ(mapping.modelCommand("EY244", "false"), std::nullopt);
    EXPECT_EQ(mapping.testbedCommand("Relay1.cmdClose"), "EY244=true");
    EXPECT_EQ(mapping.testbedComponent("Relay1"), "EY244");
    EXPECT_EQ(mapping.modelComponent("EY244"), "Relay1");
    // A model component with no component entry maps to its own name.
    EXPECT_EQ(mapping.testbedComponent("Load"), "Load");
    // abortLocations is a std::set, so the two entries compare in sorted order whatever their
    // order in the file.
    EXPECT_EQ(mapping.abortLocations(), (std::set<std::string>{"Load.failedOpen", "Relay1.stuckOpen"}));
    // A mapping without abort lines is valid and has no abort locations.
    EXPECT_TRUE(SignalMapping::read(write("model m.vam\nharness h.vah\n")).abortLocations().empty());
}

TEST_F(SignalMappingTest, RefusesBadEntriesNamingTheLine) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"model m.vam\nharness h.vah\nsensor IT267\n", ":3: bad mapping entry: sensor IT267"},
        {"model m.vam extra\nharness h.vah\n", ":1: bad mapping entry"},
        {"model m.vam\nharness h.vah\nabort EY244 StuckOpen\n", ":3: bad mapping entry: abort EY244 StuckOpen"},
        {"model m.vam\nharness h.vah\ncommand EY244 Relay1.cmdClose\n", ":3: unknown mapping entry 'command EY244'"},
        {"model m.vam\nharness h.vah\nactuator A B\n", ":3: unknown mapping entry 'actuator A'"},
        {"harness h.vah\nsensor A B\n", "the mapping names no model or no harness"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.text);
        try {
            SignalMapping::read(write(entry.text));
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            // Only runtime_error is caught, so any other exception type escapes and fails the
            // test.
            EXPECT_NE(std::string(e.what()).find(entry.message), std::string::npos) << e.what();
        }
    }
}

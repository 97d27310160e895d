/*
 * Writes scenario text into a fresh temporary directory and reads it back with ScenarioFile::read.
 * One test checks that the single scenarioInfo record is taken out as the description wherever it
 * stands, that the other records keep their order in the timeline, and that the end offset is
 * taken from the last reading. The other test checks that each malformed text is refused with a
 * ZelException whose message contains the expected fragment.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "peers/common/ScenarioFile.h"
#include <zel/ZelException.h>

namespace {

const std::string DESCRIPTION =
    "scenarioInfo @0 scenarioName = 's', system = 'Brisa', systemVersion = '1', daName = '', "
    "daVersion = '', frameworkVersion = '', scenarioLength = 500, notes = '';\n";

class ScenarioFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the XXXXXX in the buffer in place, so pattern then holds the path of
        // the directory it created.
        std::string pattern = (std::filesystem::temp_directory_path() / "scenario-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::string write(const std::string& text) {
        const std::string file = m_dir + "/scenario.scn";
        // The temporary stream is flushed and closed at the end of this statement, before read
        // opens the file. Each call overwrites the same file.
        std::ofstream(file) << text;
        return file;
    }

    std::string m_dir;
};

} // namespace

TEST_F(ScenarioFileTest, ReadsTheDescriptionAndTheTimeLineInOrder) {
    // The description is placed after a reading to show that it is lifted out of the timeline
    // wherever it appears.
    const ScenarioFile scenario =
        ScenarioFile::read(write("sensors @0 { a = 1 };\n" + DESCRIPTION +
                                 "command @100 { R = true };\n"
                                 "faultInjection @100 isInjection = true, fault = { A = M }; \n"
                                 "sensors @700 { a = 2 };\n"));
    EXPECT_EQ(scenario.description().scenarioName, "s");
    std::vector<std::string> contents;
    for (const auto& record : scenario.timeline()) {
        contents.push_back(contentOf(*record));
    }
    // contentOf renders every record at @0, so these strings compare content without timestamps.
    // The blank that followed the fault injection is gone as well.
    EXPECT_EQ(contents, (std::vector<std::string>{"sensors @0 { a = 1 };", "command @0 { R = true };",
                                                  "faultInjection @0 isInjection = true, fault = { A = M };",
                                                  "sensors @0 { a = 2 };"}));
    // The last reading comes after the stated length, so it ends the scenario.
    EXPECT_EQ(scenario.endOffset(), 700);
}

TEST_F(ScenarioFileTest, RejectsWhatNoTimeLineHolds) {
    struct Case {
        std::string text;
        std::string message;
    };
    // Each message only needs to appear as a substring of what(), so the prefix naming the file is
    // not spelled out.
    const std::vector<Case> cases = {
        {"sensors @0 { a = 1 };\n", " holds no scenarioInfo record."},
        {DESCRIPTION + DESCRIPTION, " holds more than one scenarioInfo record."},
        {DESCRIPTION + "scenarioStatus @5 SCENARIO_STARTED;\n",
         ": only sensors, command and faultInjection records make a time line, not: "
         "scenarioStatus @5 SCENARIO_STARTED;"},
        {DESCRIPTION + "sensors @200 { a = 1 };\ncommand @100 { R = true };\n",
         ": the time line goes back in time at: command @100 { R = true };"},
        {DESCRIPTION + "sensors @0 { a = };\n", "syntax error"},
        {DESCRIPTION + "sensors @0 { a = 'x;y' };\n",
         ": a ';' inside a record can cut it apart on its way: sensors @0 { a = 'x;y' };"},
    };
    for (const Case& c : cases) {
        const std::string file = write(c.text);
        try {
            ScenarioFile::read(file);
            // This is reached only when read throws nothing, and the loop then goes on to the next
            // case.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const Zel::ZelException& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(c.message), std::string::npos) << message;
        }
    }
}

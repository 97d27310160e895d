/*
 * Runs the built tools as child processes through std::system, with stdout and stderr redirected
 * into files of a temporary directory that the tests then read back. The tests check zel-score's
 * exit status and messages for a broken recording and for refused options. They also check its
 * JSON, table and TSV output on recordings made by zel-run or written by hand, and its HTML
 * report. For the report, the fixture cuts the SVG element out of the page, parses it with
 * TinyXML, and finds elements by tag and class to read positions, colours and labels. Further
 * tests load the report in headless chromium, run the render script, and run the batch script over
 * two scenarios.
 */
#include <gtest/gtest.h>

#include "framework/tests/TempDir.h"
#include <zel/MessageDriver.h>
#include <zel/ZelException.h>

#include <nlohmann/json.hpp>
#include <tinyxml.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The scenario file from the source tree. Several tests also use it as a ready-made valid
// recording.
const std::string shippedScenario = std::string(ZEL_SOURCE_DIR) + "/data/scenarios/relay-stuck.scn";

std::string contentsOf(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs a command with its output and errors kept in files; returns the exit status.
int runCommand(const ZelTest::TempDir& dir, const std::string& command) {
    // The shell redirects into the same out and err files on every call, so each call overwrites
    // them and a test must read them before its next command.
    const int status = std::system((command + " > " + dir.path() + "/out 2> " + dir.path() + "/err").c_str());
    // A command ended by a signal gives -1, which no expected exit status matches.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ScoreTool, MalformedRecordingEndsWithTheReadersMessage) {
    ZelTest::TempDir dir;
    // The second record gives E240 no value, so reading the file fails.
    const std::string broken =
        dir.write("broken.rec", "sensors @100 <SDS> { E240 = 24.1 };\nsensors @200 <SDS> { E240 = };\n");
    std::string message;
    try {
        // The message that the library reader throws for this file is what zel-score must print on
        // stderr, followed by a newline, with exit status 1 and an empty stdout.
        Zel::MessageDriver().parseFile(broken);
    } catch (const Zel::ZelException& e) {
        message = e.what();
    }
    ASSERT_FALSE(message.empty());
    EXPECT_EQ(runCommand(dir, std::string(ZEL_SCORE_PATH) + " " + broken), 1);
    EXPECT_EQ(contentsOf(dir.path() + "/err"), message + "\n");
    EXPECT_EQ(contentsOf(dir.path() + "/out"), "");
}

// The example algorithm never detects anything; the oracle still prices the unrecovered fault.
TEST(ScoreTool, ExampleAlgorithmsRunOnTheShippedScenario) {
    ZelTest::TempDir dir;
    const std::string recording = dir.path() + "/run.rec";
    // zel-run plays the shipped scenario with --fast and writes the recording that zel-score then
    // reads.
    ASSERT_EQ(runCommand(dir, std::string(ZEL_RUN_PATH) + " " + shippedScenario + " --fast --out " + recording), 0);
    ASSERT_EQ(runCommand(dir, std::string(ZEL_SCORE_PATH) + " --json " + recording), 0);
    const auto all = nlohmann::json::parse(contentsOf(dir.path() + "/out"));
    ASSERT_TRUE(all.is_array() && all.size() == 1u) << all.dump();
    const auto& score = all[0];
    EXPECT_EQ(score["complete"], true);
    EXPECT_EQ(score["scenario"], "relay_stuck_open");
    // injected is an array of fault labels written as name=mode.
    EXPECT_EQ(score["injected"], nlohmann::json::array({"EY244=StuckOpen"}));
    EXPECT_EQ(score["detected"], false);
    EXPECT_EQ(score["falseAlarms"], 0);
    EXPECT_EQ(score["isolated"], false);
    EXPECT_TRUE(score["recoveryCost"].is_number());
}

// The shipped simulated scenario played in real time with the engine's algorithm: the load's
// failure is found after it is injected, isolated, and nothing is reported before.
TEST(ScoreTool, EngineAlgorithmScoresTheShippedSimulatedScenario) {
    ZelTest::TempDir dir;
    const std::string scenarios = std::string(ZEL_SOURCE_DIR) + "/data/scenarios/";
    // The engine's algorithm binary is looked up beside zel-run in the build tree.
    const std::string vexoDa = (std::filesystem::path(ZEL_RUN_PATH).parent_path() / "vexo-da").string();
    const std::string recording = dir.path() + "/run.rec";
    // The relay map file reaches that algorithm through --da-arg. On failure, the assertion shows
    // zel-run's stderr.
    ASSERT_EQ(runCommand(dir, std::string(ZEL_RUN_PATH) + " " + scenarios + "electrical-load-failure.scn --out " +
                                  recording + " --da " + vexoDa + " --da-arg " + scenarios + "electrical-relay.map"),
              0)
        << contentsOf(dir.path() + "/err");
    ASSERT_EQ(runCommand(dir, std::string(ZEL_SCORE_PATH) + " --json " + recording), 0);
    const auto score = nlohmann::json::parse(contentsOf(dir.path() + "/out")).at(0);
    EXPECT_EQ(score["complete"], true) << score.dump();
    // Run without --profile-memory: the peak was not measured.
    EXPECT_TRUE(score["peakMemory"].is_null()) << score.dump();
    EXPECT_EQ(score["detected"], true) << score.dump();
    EXPECT_TRUE(score["detectionTime"].is_number()) << score.dump();
    EXPECT_GE(score["detectionTime"].get<double>(), 0.0);
    EXPECT_EQ(score["falseAlarms"], 0) << score.dump();
    EXPECT_EQ(score["isolated"], true) << score.dump();
}

// A recording cut short: no DA_TERMINATED, and a profile without a measured
// peak. Every format says the run is incomplete and shows no peak.
TEST(ScoreTool, MarksAnIncompleteRunInEveryFormat) {
    ZelTest::TempDir dir;
    // There is no scenarioStatus record, so there is no DA_TERMINATED, and maxMem = 0 leaves the
    // peak unmeasured.
    const std::string recording =
        dir.write("cut.rec", "faultInjection @1000 <SDS> isInjection = true, fault = { EY244 = StuckOpen }; \n"
                             "profilingInfo @1500 <DA> cpuTime = 3, maxMem = 0;\n");
    const std::string score = std::string(ZEL_SCORE_PATH) + " ";
    ASSERT_EQ(runCommand(dir, score + "--json " + recording), 0);
    const auto all = nlohmann::json::parse(contentsOf(dir.path() + "/out"));
    ASSERT_TRUE(all.is_array() && all.size() == 1u) << all.dump();
    EXPECT_EQ(all[0]["complete"], false);
    EXPECT_EQ(all[0]["incomplete"], "no DA_TERMINATED");
    EXPECT_TRUE(all[0]["peakMemory"].is_null());

    ASSERT_EQ(runCommand(dir, score + recording), 0);
    const std::string text = contentsOf(dir.path() + "/out");
    // Each check is a whole table line, tab and newline included, so a metric and its value must
    // share one line, with "-" standing for the missing peak.
    for (const char* line : {"complete\tfalse\n", "incomplete\tno DA_TERMINATED\n", "peakMemory\t-\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
    }

    ASSERT_EQ(runCommand(dir, score + "--tsv " + recording), 0);
    const std::string tsv = contentsOf(dir.path() + "/out");
    // complete and incomplete are the last two entries of rows(), so they end the header, and as
    // false and the reason they end the row.
    EXPECT_NE(tsv.find("\tcomplete\tincomplete\n"), std::string::npos) << tsv;
    EXPECT_NE(tsv.find("\tfalse\tno DA_TERMINATED\n"), std::string::npos) << tsv;
}

TEST(ScoreTool, JsonAndTsvTogetherAreRefused) {
    ZelTest::TempDir dir;
    // The scenario file is a valid recording, so the refusal comes from the options alone. CLI11's
    // message holds the word excludes, and the status is 2.
    const std::string recording = dir.write("run.rec", contentsOf(shippedScenario));
    EXPECT_EQ(runCommand(dir, std::string(ZEL_SCORE_PATH) + " --json --tsv " + recording), 2);
    EXPECT_EQ(contentsOf(dir.path() + "/out"), "");
    EXPECT_NE(contentsOf(dir.path() + "/err").find("excludes"), std::string::npos) << contentsOf(dir.path() + "/err");
}

// Writes a report with zel-score --html and parses the SVG in it. dir, html and svg hold the last
// report for the test's checks.
class ReportOfTheShippedScenario : public testing::Test {
protected:
    // The scenario file is itself a valid recording; two diagnoses give it candidate bands.
    void writeReport(const std::string& options, const std::string& recorded = "") {
        // Without recorded text, the recording is the shipped scenario followed by twoDiagnoses.
        // Given text replaces both.
        const std::string recording =
            dir.write("run.rec", recorded.empty() ? contentsOf(shippedScenario) + twoDiagnoses : recorded);
        ASSERT_EQ(runCommand(dir, std::string(ZEL_SCORE_PATH) + " " + recording + " --html " + dir.path() +
                                      "/report.html " + options),
                  0);
        html = contentsOf(dir.path() + "/report.html");
        parseSvgOf(html);
    }

    // The SVG of a page, as written or as a browser serialises its DOM.
    void parseSvgOf(const std::string& page) {
        // Takes the span from the first <svg to the end of the first </svg>, which is six
        // characters long, so the page is taken to hold one SVG.
        const auto from = page.find("<svg");
        const auto to = page.find("</svg>");
        ASSERT_NE(from, std::string::npos);
        ASSERT_NE(to, std::string::npos);
        // Clear() drops the elements of an earlier report first, because some tests call this more
        // than once on one fixture.
        svg.Clear();
        svg.Parse(page.substr(from, to + 6 - from).c_str());
        ASSERT_FALSE(svg.Error()) << svg.ErrorDesc();
    }

    // Returns the text of each matching <text> element in document order. An element without text
    // gives an empty string.
    std::vector<std::string> texts(const std::string& cls) const {
        std::vector<std::string> found;
        for (const TiXmlElement* text : elements("text", cls)) {
            found.push_back(text->GetText() ? text->GetText() : "");
        }
        return found;
    }

    // Candidate name to the colour of its legend entry.
    std::map<std::string, std::string> legend() const {
        std::map<std::string, std::string> colours;
        for (const TiXmlElement* entry : elements("g", "legend-candidate")) {
            colours[entry->Attribute("data-name")] = entry->FirstChildElement("rect")->Attribute("fill");
        }
        return colours;
    }

    // At 1300 there are two candidates, EY244 at 0.6 and IT267 at 0.4. At 1700 only EY244 remains,
    // so the report draws three bands.
    static constexpr const char* twoDiagnoses =
        "diagnosis @1300 <DA> detection = true, isolation = false, candidates = { { EY244 = "
        "StuckOpen } [weight = 0.6], { IT267 = Offset } [weight = 0.4] }, notes = '';\n"
        "diagnosis @1700 <DA> detection = true, isolation = true, candidates = { { EY244 = "
        "StuckOpen } [weight = 0.9] }, notes = '';\n";

    // An empty name or class matches any element, so elements("", "") lists the whole SVG.
    std::vector<const TiXmlElement*> elements(const std::string& name, const std::string& cls) const {
        std::vector<const TiXmlElement*> found;
        collect(svg.RootElement(), name, cls, found);
        return found;
    }

    // Searches depth first: each match is recorded before its children, and they before its next
    // sibling, which gives document order. The class must equal the whole class attribute.
    static void collect(const TiXmlElement* at, const std::string& name, const std::string& cls,
                        std::vector<const TiXmlElement*>& found) {
        for (; at; at = at->NextSiblingElement()) {
            const char* c = at->Attribute("class");
            if ((name.empty() || at->ValueStr() == name) && (cls.empty() || (c && cls == c))) {
                found.push_back(at);
            }
            collect(at->FirstChildElement(), name, cls, found);
        }
    }

    // Reads "x,y" pairs separated by spaces and keeps the x values. For "10,5 20,6" it returns 10
    // and 20, and it stops at the first pair it cannot read.
    static std::vector<double> xs(const TiXmlElement* polyline) {
        std::vector<double> result;
        std::istringstream points(polyline->Attribute("points"));
        double x, y;
        char comma;
        while (points >> x >> comma >> y) {
            result.push_back(x);
        }
        return result;
    }

    ZelTest::TempDir dir;
    std::string html;
    TiXmlDocument svg;
};

TEST_F(ReportOfTheShippedScenario, IsSelfContainedSvgOfKnownElements) {
    writeReport("");
    // The page may hold no script, no stylesheet link and no "http" anywhere, so it needs nothing
    // beyond itself.
    EXPECT_EQ(html.find("<script"), std::string::npos);
    EXPECT_EQ(html.find("http"), std::string::npos);
    EXPECT_EQ(html.find("<link"), std::string::npos);
    // Every SVG element must be one of these tags. More than 20 are expected, so a nearly empty
    // drawing fails.
    const std::set<std::string> known = {"svg", "g", "rect", "line", "polyline", "text", "title"};
    const auto all = elements("", "");
    ASSERT_GT(all.size(), 20u);
    for (const TiXmlElement* element : all) {
        EXPECT_TRUE(known.count(element->ValueStr())) << element->ValueStr();
    }
    EXPECT_NE(html.find("<td>isolated</td><td>true</td>"), std::string::npos);
}

TEST_F(ReportOfTheShippedScenario, DrawsOneSeriesPerSensor) {
    struct Case {
        std::string options;
        std::set<std::string> sensors;
    };
    // LOAD reads text, so by default it is not drawn.
    for (const Case& c :
         {Case{"", {"E240", "E242", "ESH244A", "IT240", "IT267"}}, Case{"--sensors E240,IT267", {"E240", "IT267"}}}) {
        writeReport(c.options);
        std::set<std::string> drawn;
        for (const TiXmlElement* series : elements("polyline", "series")) {
            drawn.insert(series->Attribute("data-sensor"));
            // Each series has one point per reading, 12 in the shipped scenario.
            EXPECT_EQ(xs(series).size(), 12u) << series->Attribute("data-sensor");
        }
        // Without --sensors every numeric sensor is drawn; with it, only the listed ones, each
        // once.
        EXPECT_EQ(drawn, c.sensors) << c.options;
        EXPECT_EQ(elements("polyline", "series").size(), c.sensors.size());
    }
}

TEST_F(ReportOfTheShippedScenario, MarksInjectionsAndCommandsWhereTheReadingsAre) {
    writeReport("--sensors E240");
    const std::vector<double> readingsAt = xs(elements("polyline", "series").at(0)); // every 200 ms from 0
    const auto injections = elements("line", "injection");
    const auto commands = elements("line", "command");
    ASSERT_EQ(injections.size(), 1u);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_STREQ(injections[0]->Attribute("data-time"), "1100");
    // Readings come every 200 ms from 0, so index 5 is at 1000 ms and index 6 at 1200 ms. The
    // injection at 1100 therefore lies halfway between their x positions, and the command at 1000
    // lies exactly on reading 5.
    EXPECT_NEAR(std::stod(injections[0]->Attribute("x1")), (readingsAt[5] + readingsAt[6]) / 2, 1e-3);
    EXPECT_STREQ(commands[0]->Attribute("data-time"), "1000");
    EXPECT_DOUBLE_EQ(std::stod(commands[0]->Attribute("x1")), readingsAt[5]);
    const auto bands = elements("rect", "band");
    ASSERT_EQ(bands.size(), 3u); // two candidates, then one
    // The first band starts at the diagnosis at 1300, halfway between readings 6 and 7 at 1200 and
    // 1400 ms.
    EXPECT_NEAR(std::stod(bands[0]->Attribute("x")), (readingsAt[6] + readingsAt[7]) / 2, 1e-3);
}

TEST_F(ReportOfTheShippedScenario, NamesEveryCandidateInALegendInColoursOfItsOwn) {
    // The third diagnosis adds IT240 and E242 and repeats EY244, so four distinct candidates need
    // four distinct colours.
    writeReport("", contentsOf(shippedScenario) + twoDiagnoses +
                        "diagnosis @1900 <DA> detection = true, isolation = false, candidates = { { IT240 = Offset } "
                        "[weight = 0.5], { E242 = Drift } [weight = 0.3], { EY244 = StuckOpen } [weight = 0.2] }, "
                        "notes = '';\n");
    const auto colours = legend();
    ASSERT_EQ(colours.size(), 4u);
    std::set<std::string> distinct;
    for (const auto& [name, colour] : colours) {
        distinct.insert(colour);
    }
    EXPECT_EQ(distinct.size(), colours.size());
    for (const char* name : {"EY244=StuckOpen", "IT267=Offset", "IT240=Offset", "E242=Drift"}) {
        EXPECT_TRUE(colours.count(name)) << name;
    }
    // A band has the colour of its candidate's legend entry.
    for (const TiXmlElement* band : elements("rect", "band")) {
        EXPECT_EQ(band->Attribute("fill"), colours.at(band->Attribute("data-candidate")));
    }
    EXPECT_EQ(elements("g", "legend-mark").size(), 2u);
}

TEST_F(ReportOfTheShippedScenario, LabelsTheValueAxisOfEveryPanel) {
    writeReport("--sensors E240,ESH244A");
    const auto labels = texts("y-tick-label");
    EXPECT_EQ(texts("y-axis-title"), (std::vector<std::string>{"E240", "ESH244A"}));
    // E240 reads 23.9 to 24.1: round values inside that range, then false and true.
    ASSERT_GE(labels.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(labels.end() - 2, labels.end()), (std::vector<std::string>{"false", "true"}));
    // All labels but the final two belong to E240 and must parse as numbers. std::stod throws on
    // any other text.
    for (auto label = labels.begin(); label + 2 != labels.end(); ++label) {
        const double value = std::stod(*label);
        EXPECT_TRUE(value > 23.5 && value < 24.5) << *label;
    }
}

// The start status comes 400 ms before play starts, and an error record long after the scenario's
// end: the axis still runs from the start of play over the scenario's length.
TEST_F(ReportOfTheShippedScenario, TimeAxisRunsFromPlayStartOverTheScenarioLength) {
    // Play starts at 1400, so the readings at 1400 and 3400 map to 0 and 2 s. The first and last x
    // ticks sit on them, with ticks every 0.5 s over the scenarioLength of 2000. The injection at
    // 2400 is shown at data-time 1000, and the error at 60000 does not widen the axis.
    writeReport("", "scenarioStatus @1000 <SL> SCENARIO_STARTED;\n"
                    "scenarioInfo @1400 <SDS> scenarioName = 'late', system = 'Brisa', systemVersion = '', "
                    "daName = '', daVersion = '', frameworkVersion = '', scenarioLength = 2000, notes = '';\n"
                    "sensors @1400 <SDS> { E240 = 24.0 };\n"
                    "faultInjection @2400 <SDS> isInjection = true, fault = { EY244 = StuckOpen }; \n"
                    "sensors @3400 <SDS> { E240 = 23.0 };\n"
                    "error @60000 <DA> 'late';\n");
    const std::vector<double> readingsAt = xs(elements("polyline", "series").at(0));
    ASSERT_EQ(readingsAt.size(), 2u);
    const auto ticks = elements("line", "x-tick");
    ASSERT_FALSE(ticks.empty());
    EXPECT_DOUBLE_EQ(readingsAt[0], std::stod(ticks.front()->Attribute("x1")));
    EXPECT_DOUBLE_EQ(readingsAt[1], std::stod(ticks.back()->Attribute("x1")));
    EXPECT_EQ(texts("x-tick-label"), (std::vector<std::string>{"0", "0.5", "1", "1.5", "2"}));
    EXPECT_STREQ(elements("line", "injection").at(0)->Attribute("data-time"), "1000");
    EXPECT_EQ(texts("x-axis-title"), std::vector<std::string>{"time since play started (s)"});
}

// What a browser shows: the DOM of the page after headless Chromium loaded it
// still holds the legend, its distinct colours and both axes' ticks; the
// render script makes a picture of it.
TEST_F(ReportOfTheShippedScenario, ChromiumRendersTheLegendColoursAndAxes) {
    writeReport("");
    const std::string report = dir.path() + "/report.html";
    // --dump-dom prints the loaded page's DOM to stdout, which runCommand keeps in out. The
    // browser profile folder lies inside the temporary directory.
    ASSERT_EQ(runCommand(dir, "chromium --headless --no-sandbox --disable-gpu --no-first-run --user-data-dir=" +
                                  dir.path() + "/profile --dump-dom file://" + report),
              0)
        << contentsOf(dir.path() + "/err");
    const std::string dom = contentsOf(dir.path() + "/out");
    parseSvgOf(dom);
    const auto colours = legend();
    // The two legend entries are EY244 and IT267, the candidates of twoDiagnoses.
    EXPECT_EQ(colours.size(), 2u);
    EXPECT_NE(colours.at("EY244=StuckOpen"), colours.at("IT267=Offset"));
    EXPECT_EQ(elements("line", "x-tick").size(), 5u);
    EXPECT_GE(elements("line", "y-tick").size(), 10u); // five panels, two or more ticks each
    EXPECT_NE(dom.find("time since play started (s)"), std::string::npos);

    ASSERT_EQ(runCommand(dir, "bash " + std::string(ZEL_SOURCE_DIR) + "/scripts/render-report.sh " + report + " " +
                                  dir.path() + "/report.png"),
              0)
        << contentsOf(dir.path() + "/err");
    // The first eight bytes must be the PNG file signature.
    EXPECT_EQ(contentsOf(dir.path() + "/report.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
}

TEST(ScoreBatch, RunsTwoScenariosTwoAtATimeIntoOneTable) {
    ZelTest::TempDir scenarios;
    ZelTest::TempDir dir;
    const std::string text = contentsOf(shippedScenario);
    scenarios.write("first.scn", text);
    scenarios.write("second.scn", text);
    const std::string out = dir.path() + "/batch";
    // ZEL_BIN points the batch script at the build directory, and -j 2 lets both scenarios run at
    // once.
    ASSERT_EQ(runCommand(dir, "ZEL_BIN=" + std::string(ZEL_BUILD_DIR) + " bash " + ZEL_SOURCE_DIR +
                                  "/scripts/run-batch.sh -j 2 --out " + out + " " + scenarios.path()),
              0)
        << contentsOf(dir.path() + "/err");
    std::istringstream tsv(contentsOf(out + "/scores.tsv"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(tsv, line);) {
        lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), 3u);
    // Each run in its own folder, a row for it before zel-score's columns.
    EXPECT_EQ(lines[0].rfind("run\tstatus\treason\trecording\tscenario\t", 0), 0u);
    EXPECT_EQ(lines[1].rfind("first\tok\t\t" + out + "/first/run.rec\trelay_stuck_open\tEY244=StuckOpen\t", 0), 0u);
    EXPECT_EQ(lines[2].rfind("second\tok\t\t" + out + "/second/run.rec\trelay_stuck_open\tEY244=StuckOpen\t", 0), 0u);
    const auto json = nlohmann::json::parse(contentsOf(out + "/scores.json"));
    ASSERT_EQ(json.size(), 2u);
    EXPECT_EQ(json[1]["run"], "second");
    EXPECT_EQ(json[1]["recording"], out + "/second/run.rec");

    // Both runs were under way at once: each started before the other ended.
    std::istringstream jobs(contentsOf(out + "/jobs.log"));
    std::string header;
    // The first line of jobs.log is a header. Each later line starts with a sequence number, a
    // host, the start time and the run time.
    std::getline(jobs, header);
    std::vector<std::pair<double, double>> spans;
    for (std::string line; std::getline(jobs, line);) {
        std::istringstream fields(line);
        std::string seq, host;
        double start, runtime;
        fields >> seq >> host >> start >> runtime;
        // Each job becomes the interval from its start time to its start time plus its run time.
        spans.emplace_back(start, start + runtime);
    }
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_LT(spans[0].first, spans[1].second);
    EXPECT_LT(spans[1].first, spans[0].second);
}

} // namespace

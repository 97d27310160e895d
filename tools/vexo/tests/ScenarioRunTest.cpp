/*
 * Exercises the vexo scenario run in two ways: in process through ScenarioRun with string streams,
 * and as a program through the shell via ProgramRun. Data files come from models/ under the
 * directory in ZEL_TEST_DATA, or under ./data when that is unset. Files the tests write go in the
 * gtest temporary directory and are removed after use. The tests check the JSON and text diagnoses
 * of the shipped fault examples and that ASCII and XML model files agree. They also check exit
 * statuses, error messages on both streams, search-limit warnings, typed values, progress output
 * and fault onset intervals.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "tools/vexo/ScenarioRun.h"
#include "tools/vexo/tests/ProgramRun.h"

namespace {

// Without ZEL_TEST_DATA the path is relative, so the result then depends on the working directory.
std::string dataFile(const std::string& name) {
    const char* root = std::getenv("ZEL_TEST_DATA");
    return std::string(root != nullptr ? root : "data") + "/models/" + name;
}

// from and to are the locations of the injected transition; time is when the diagnosis must place
// it.
struct Example {
    const char* name;
    const char* scenario;
    const char* component;
    const char* from;
    const char* to;
    double time;
};

// The fault each shipped fault scenario injects.
const Example EXAMPLES[] = {
    {"electrical", "electrical-load-failure.vas", "Load", "Load.nominal", "Load.failedOpen", 3},
    {"tank", "tank-stuck-valve.vas", "Valve", "Valve.open", "Valve.stuckClosed", 2},
};

// model is ".vam" or ".vxm", and the harness extension follows it. For the tank example, ".vam"
// gives tank.vam and tank.vah, while ".vxm" gives tank.vxm and tank.vxh; the scenario is the same
// for both.
VexoTools::ScenarioRun::Options options(const Example& example, const std::string& model, bool json) {
    VexoTools::ScenarioRun::Options options;
    options.model = dataFile(example.name + model);
    options.harness = dataFile(std::string(example.name) + (model == ".vam" ? ".vah" : ".vxh"));
    options.scenario = dataFile(example.scenario);
    options.json = json;
    return options;
}

// Any text on the error stream fails the calling test, but the output is still returned, so later
// checks still run.
std::string runToText(const VexoTools::ScenarioRun::Options& options) {
    std::ostringstream out;
    std::ostringstream err;
    VexoTools::ScenarioRun(options, out, err).execute();
    EXPECT_EQ(err.str(), "");
    return out.str();
}

using Outcome = ProgramRun;

Outcome runProgram(const std::string& arguments, const std::string& errors = "2>&1") {
    return ProgramRun::of(arguments, errors);
}

// status is the exit code, or -1 when the program did not exit normally, as ProgramRun reports it.
struct Streams {
    int status;
    std::string out;
    std::string err;
};

// A file that cannot be opened gives an empty string.
std::string contentOf(const std::string& path) {
    std::ifstream in(path);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// Runs the program with its standard output and standard error kept apart.
Streams runProgramApart(const std::string& arguments) {
    // The process id in the name keeps separate test processes from writing to the same error
    // file.
    const std::string err = ::testing::TempDir() + "/vexo_run_err_" + std::to_string(getpid()) + ".txt";
    // Only standard error goes to the file, so the pipe, and with it the output, carries standard
    // output alone.
    const Outcome outcome = runProgram(arguments, "2>" + err);
    const Streams streams{outcome.status, outcome.output, contentOf(err)};
    std::remove(err.c_str());
    return streams;
}

// Overwrites any file of that name; the unnamed ofstream is flushed and closed at the end of the
// statement, before the path is returned.
std::string writeFile(const std::string& name, const std::string& text) {
    const std::string path = ::testing::TempDir() + "/" + name;
    std::ofstream(path) << text;
    return path;
}

// One component whose variables have one type each: the input P.x, three outputs and the internal
// P.twice.
const char* TYPED_MODEL = "Domain Level Enumeration ( low high )\n"
                          "Component P\n"
                          "Variable P.x Real false NONE\n"
                          "Variable P.twice Real false NONE\n"
                          "Constraint P.twice=2*P.x NONE true\n"
                          "Variable P.flag Boolean false NONE\n"
                          "Variable P.level Enumeration false Level\n"
                          "Variable P.band Interval false NONE\n"
                          "Constraint P.flag=(P.x>1) NONE true\n"
                          "Constraint P.level=high NONE true\n"
                          "Constraint P.band=P.x NONE true\n";
// Only P.x is an input; P.twice appears in no harness line, yet the values test expects it in the
// output.
const char* TYPED_HARNESS = "InputVariable P.x\nOutputVariable P.flag\nOutputVariable P.level\nOutputVariable P.band\n";

} // namespace

// Both model formats are run for each example. The first candidate must hold exactly the injected
// fault, and the candidates must follow in non-increasing probability.
TEST(ScenarioRunTest, EachExampleNamesItsInjectedFaultFirstInJson) {
    for (const Example& example : EXAMPLES) {
        for (const char* model : {".vam", ".vxm"}) {
            const auto document = nlohmann::json::parse(runToText(options(example, model, true)));
            // Both shipped scenarios end at time 4, and the diagnosis is reported at the last
            // scenario time.
            EXPECT_EQ(document.at("time"), 4.0);
            EXPECT_FALSE(document.at("faultless"));
            const auto& candidates = document.at("candidates");
            ASSERT_GE(candidates.size(), 1u) << example.name;
            const auto& faults = candidates[0].at("faults");
            ASSERT_EQ(faults.size(), 1u) << example.name << model;
            EXPECT_EQ(faults[0].at("component"), example.component);
            EXPECT_EQ(faults[0].at("from"), example.from);
            EXPECT_EQ(faults[0].at("to"), example.to);
            EXPECT_EQ(faults[0].at("time"), example.time);
            // A candidate with a single fault carries that fault's probability, so the two must be
            // equal.
            EXPECT_EQ(candidates[0].at("probability"), faults[0].at("probability"));
            EXPECT_EQ(candidates[0].at("mode").at(example.component), example.to);
            for (std::size_t i = 1; i < candidates.size(); ++i) {
                EXPECT_GE(candidates[i - 1].at("probability"), candidates[i].at("probability"));
            }
        }
    }
}

TEST(ScenarioRunTest, TextOutputIsTheDiagnosisPrintedForm) {
    const std::string text = runToText(options(EXAMPLES[1], ".vam", false));
    // rfind with position 0 tests whether the text starts with the given prefix.
    EXPECT_EQ(text.rfind("Total Candidates = ", 0), 0u) << text;
    EXPECT_NE(text.find("Candidate 0:  Probability = 0.02\n"
                        "   Fault 0:Time = 2 Valve (Valve.open -> Valve.stuckClosed) Probability = 0.02\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("      Tank.outflow = 0\n"), std::string::npos) << text;
}

// With everyStep, each scenario time prints its own JSON object on one line. The electrical
// scenario has the times 0 to 4, and at the last one the load failure leads.
TEST(ScenarioRunTest, EveryStepPrintsOneJsonLinePerScenarioTime) {
    auto everyStep = options(EXAMPLES[0], ".vam", true);
    everyStep.everyStep = true;
    std::istringstream lines(runToText(everyStep));
    std::vector<double> times;
    nlohmann::json last;
    for (std::string line; std::getline(lines, line);) {
        last = nlohmann::json::parse(line);
        times.push_back(last.at("time"));
    }
    EXPECT_EQ(times, (std::vector<double>{0, 1, 2, 3, 4}));
    EXPECT_EQ(last.at("candidates")[0].at("faults")[0].at("to"), "Load.failedOpen");
}

TEST(ScenarioRunTest, TheTraceGoesToTheNamedFile) {
    auto traced = options(EXAMPLES[1], ".vam", false);
    traced.trace = ::testing::TempDir() + "/vexo_run_trace.txt";
    runToText(traced);
    std::ifstream trace(traced.trace);
    std::stringstream content;
    content << trace.rdbuf();
    // The trace must start with the loading line that names the model path as given in the
    // options.
    EXPECT_EQ(content.str().rfind("Loading Model: " + traced.model + "\n", 0), 0u);
    EXPECT_NE(content.str().find("Candidates...\n"), std::string::npos);
    std::remove(traced.trace.c_str());
}

TEST(ScenarioRunTest, ProgramReadsTheScenarioFromStandardInput) {
    // The scenario argument "-" makes the program read standard input, which the shell redirects
    // from the shipped scenario file.
    const Outcome outcome = runProgram("run --json " + dataFile("tank.vam") + " " + dataFile("tank.vah") + " - < " +
                                       dataFile("tank-stuck-valve.vas"));
    ASSERT_EQ(outcome.status, 0) << outcome.output;
    // Standard error is no terminal here, so no progress line is mixed in.
    const auto document = nlohmann::json::parse(outcome.output);
    EXPECT_EQ(document.at("candidates")[0].at("faults")[0].at("to"), "Valve.stuckClosed");
}

// Help exits with 0, a usage error with 2, and a failure while loading or running with 1.
TEST(ScenarioRunTest, ProgramExitStatusesFollowUnixHabits) {
    const struct {
        std::string arguments;
        int status;
        const char* output;
    } cases[] = {
        {"run --help", 0, "SCENARIO"},
        {"--help", 0, "check"},
        {"run " + dataFile("tank.vam"), 2, "HARNESS is required"},
        {"run --bogus a b c", 2, "Usage"},
        {"frobnicate", 2, "Usage"},
        {"run " + dataFile("tank.vam") + " " + dataFile("electrical.vah") + " x.vas", 1,
         "Loading ASCII Harness - Cannot find Component"},
        {"run " + dataFile("tank.vam") + " " + dataFile("tank.vah") + " /nonexistent.vas", 1,
         "Unable to open '/nonexistent.vas' for reading"},
        {"check " + dataFile("electrical.vah"), 1, "Unrecognized model file extension: '.vah'"},
    };
    // The output includes standard error, so messages written there are found as well.
    for (const auto& c : cases) {
        const Outcome outcome = runProgram(c.arguments);
        EXPECT_EQ(outcome.status, c.status) << c.arguments << "\n" << outcome.output;
        EXPECT_NE(outcome.output.find(c.output), std::string::npos) << c.arguments << "\n" << outcome.output;
    }
}

// The XML twin must give identical JSON text at every step, not only the same final fault.
TEST(ScenarioRunTest, XmlTwinGivesTheAsciiDiagnosisAtEveryStep) {
    for (const Example& example : EXAMPLES) {
        auto ascii = options(example, ".vam", true);
        auto xml = options(example, ".vxm", true);
        ascii.everyStep = xml.everyStep = true;
        const std::string expected = runToText(ascii);
        EXPECT_NE(expected.find(example.to), std::string::npos) << expected;
        EXPECT_EQ(runToText(xml), expected) << example.name;
    }
}

TEST(ScenarioRunTest, TankFaultIsFoundWithEveryRealValuedFilter) {
    // The shipped harness is copied once; each filter gets its own temporary copy with a
    // filterType line appended, removed after its run.
    std::ifstream original(dataFile("tank.vah"));
    std::stringstream harness;
    harness << original.rdbuf();
    for (const char* filter : {"equationsystem", "kalmanfilter"}) {
        auto run = options(EXAMPLES[1], ".vam", true);
        run.harness = ::testing::TempDir() + "/tank-" + filter + ".vah";
        std::ofstream(run.harness) << harness.str() << "Parameter filterType " << filter << "\n";
        const auto document = nlohmann::json::parse(runToText(run));
        const auto& faults = document.at("candidates").at(0).at("faults");
        ASSERT_EQ(faults.size(), 1u) << filter;
        EXPECT_EQ(faults[0].at("to"), "Valve.stuckClosed") << filter;
        EXPECT_EQ(faults[0].at("time"), 2.0) << filter;
        std::remove(run.harness.c_str());
    }
}

// With maximumCandidatesToTry 1, the exit status becomes 3, the JSON marks the search incomplete
// and names the limit, and standard error gets one warning. Without the limit, the status is 0,
// searchLimit is null and standard error stays empty.
TEST(ScenarioRunTest, ProgramSaysWhenTheSearchStoppedAtALimit) {
    const std::string harness = contentOf(dataFile("tank.vah"));
    const struct {
        const char* extra;
        int status;
        nlohmann::json limit;
    } cases[] = {
        {"", 0, nullptr},
        {"Parameter maximumCandidatesToTry 1\n", 3, "maximumCandidatesToTry"},
    };
    for (const auto& c : cases) {
        const std::string limited = writeFile("tank-limited.vah", harness + c.extra);
        const Streams streams = runProgramApart("run --json " + dataFile("tank.vam") + " " + limited + " " +
                                                dataFile("tank-stuck-valve.vas"));
        EXPECT_EQ(streams.status, c.status) << c.extra << streams.err;
        const auto document = nlohmann::json::parse(streams.out);
        // A null limit in the case means the search must be reported complete; any named limit
        // means incomplete.
        EXPECT_EQ(document.at("searchComplete"), c.limit.is_null()) << c.extra;
        EXPECT_EQ(document.at("searchLimit"), c.limit) << c.extra;
        const std::string warning = c.limit.is_null() ? ""
                                                      : "Warning: the search for candidates stopped at its limit " +
                                                            c.limit.get<std::string>() +
                                                            " at time 4; more probable candidates may be missing\n";
        EXPECT_EQ(streams.err, warning);
        std::remove(limited.c_str());
    }
}

// With six significant digits, 73091086.1 would print as 7.30911e+07, so the exact match shows
// full precision. P.twice is 2 × 73091086.1 = 146182172.2, and the interval is written as a
// two-element array.
TEST(ScenarioRunTest, ValuesAreTypedJsonAtFullPrecisionEveryVariableIncluded) {
    VexoTools::ScenarioRun::Options typed;
    typed.model = writeFile("typed.vam", TYPED_MODEL);
    typed.harness = writeFile("typed.vah", TYPED_HARNESS);
    typed.scenario = writeFile("typed.vas", "0 OBSERVE P.x 73091086.1\n");
    typed.json = true;
    const auto values = nlohmann::json::parse(runToText(typed)).at("candidates").at(0).at("values");
    EXPECT_EQ(values, nlohmann::json::parse(R"({"P.x": 73091086.1, "P.flag": true, "P.level": "Level.high",
                                                "P.band": [73091086.1, 73091086.1], "P.twice": 146182172.2})"));
    // Without an input at the time, the input and what follows from it are null.
    typed.scenario = writeFile("typed.vas", "0 STEP\n");
    const auto unknown = nlohmann::json::parse(runToText(typed)).at("candidates").at(0).at("values");
    // P.level stays known because its constraint does not involve the input.
    EXPECT_EQ(unknown, nlohmann::json::parse(R"({"P.x": null, "P.flag": null, "P.level": "Level.high",
                                                 "P.band": null, "P.twice": null})"));
    for (const std::string* file : {&typed.model, &typed.harness, &typed.scenario}) {
        std::remove(file->c_str());
    }
}

// Each error the user must see, with its message on standard error and, with --json, as one JSON
// object on standard output.
TEST(ScenarioRunTest, ProgramErrorsSayWhatWentWrongAlsoInJson) {
    const std::string tank = dataFile("tank.vam") + " " + dataFile("tank.vah") + " ";
    // The trace case names a copy, not the shipped file, as its trace; the check after the loop
    // shows the refused run left the copy unchanged.
    const std::string scenario = writeFile("copy.vas", contentOf(dataFile("tank-stuck-valve.vas")));
    const struct {
        std::string arguments;
        std::string message;
    } cases[] = {
        {"--trace " + scenario + " " + tank + scenario,
         "Refusing to write the trace to '" + scenario + "': it is one of the input files"},
        {tank + writeFile("late.vas", "0 OBSERVE Tank.inflow 1\n2 OBSERVE Tank.inflow 1\n0.5 OBSERVE Tank.inflow 1\n"),
         "Data in the scenario is not in chronological order. Data for time: 0.5 appears after data for: 2"},
        {tank + writeFile("empty.vas", ""),
         "The scenario holds no time: it has no OBSERVE, COMMAND, RESET or STEP line"},
        {tank + writeFile("flood.vas", "0 OBSERVE Tank.inflow 1\n0 OBSERVE Tank.levelSensor 2\n"
                                       "1 OBSERVE Tank.inflow 1\n1 OBSERVE Tank.levelSensor 9\n"),
         "The Candidate set is empty and no more Candidates can be generated at time 1. The last candidates tried: "},
    };
    // Each case runs with and without --json, and the exit status must be 1 either way. With
    // --json, standard output holds one object whose error field is the standard error text
    // without its final newline. Without it, standard output stays empty.
    for (const auto& c : cases) {
        for (const bool json : {false, true}) {
            const Streams streams = runProgramApart("run " + std::string(json ? "--json " : "") + c.arguments);
            EXPECT_EQ(streams.status, 1) << c.arguments;
            // Only the start of the message is fixed, since the flood case lists the last
            // candidates tried after it.
            EXPECT_EQ(streams.err.rfind(c.message, 0), 0u) << c.arguments << "\n" << streams.err;
            if (json) {
                const auto document = nlohmann::json::parse(streams.out);
                EXPECT_EQ(document.at("error").get<std::string>() + "\n", streams.err);
            } else {
                EXPECT_EQ(streams.out, "");
            }
        }
    }
    // The refused trace left the scenario as it was.
    EXPECT_EQ(contentOf(scenario), contentOf(dataFile("tank-stuck-valve.vas")));
    std::remove(scenario.c_str());
}

TEST(ScenarioRunTest, ProgressCountsUpToTheLastScenarioTime) {
    auto shown = options(EXAMPLES[1], ".vam", false);
    shown.progress = true;
    std::ostringstream out;
    std::ostringstream err;
    VexoTools::ScenarioRun(shown, out, err).execute();
    // Progress lines start with a carriage return so each one overwrites the last; the final one
    // must reach time 4 of 4.
    EXPECT_NE(err.str().find("\rtime 4 of 4, "), std::string::npos) << err.str();
}

// Three sensors of one source; S1 reads 0 from 1 s and S2 from 2 s, and no sensor is read in between,
// so each may have stuck at either of two times. The harness asks for two candidates: the double
// fault comes once with its onset intervals, then the next set of faults.
TEST(ScenarioRunTest, ProgramListsEachFaultSetOnceWithItsOnsetInterval) {
    // The JSON form gives each fault an earliest and a latest onset. The text form prints the same
    // interval as "Time = 1.5 to 2".
    const std::string files =
        dataFile("sensors.vam") + " " + dataFile("sensors.vah") + " " + dataFile("sensors-two-faults.vas");
    const Streams json = runProgramApart("run --json " + files);
    ASSERT_EQ(json.status, 0) << json.err;
    const auto candidates = nlohmann::json::parse(json.out).at("candidates");
    ASSERT_EQ(candidates.size(), 2u) << json.out;
    EXPECT_EQ(candidates[0].at("faults"), nlohmann::json::parse(R"([
        {"time": 0.5, "earliest": 0.5, "latest": 1, "component": "S1", "from": "S1.ok", "to": "S1.stuck",
         "probability": 0.005},
        {"time": 1.5, "earliest": 1.5, "latest": 2, "component": "S2", "from": "S2.ok", "to": "S2.stuck",
         "probability": 0.003}])"));
    // The second candidate differs in its second fault, S2.unpowered, and must be less probable
    // than the first.
    EXPECT_EQ(candidates[1].at("faults")[1].at("to"), "S2.unpowered") << json.out;
    EXPECT_GT(candidates[0].at("probability"), candidates[1].at("probability"));
    const Streams text = runProgramApart("run " + files);
    EXPECT_NE(text.out.find("Fault 1:Time = 1.5 to 2 S2 (S2.ok -> S2.stuck) Probability = 0.003\n"), std::string::npos)
        << text.out;
}

// zel-score: scores recorded runs against the faults injected into them, as a
// table, JSON or TSV over many runs, and writes an HTML report of one run.
#include "tools/score/HtmlReport.h"
#include "tools/score/Recording.h"
#include "tools/score/RunScorer.h"
#include "tools/score/ScoreWriter.h"
#include <zel/ZelException.h>

#include <CLI/CLI.hpp>

#include <fstream>
#include <iostream>

namespace {

// CLI11 fills these in main. html stays empty unless --html is given, and both run() and main test
// that emptiness.
struct Options {
    std::vector<std::string> recordings;
    bool json = false;
    bool tsv = false;
    std::string html;
    std::vector<std::string> sensors;
};

// scores[i] belongs to recordings[i] because run() scores the recordings in order. The plain form
// prints one metric table per run back to back, without the recording's name.
void printScores(const Options& options, const std::vector<RunScore>& scores) {
    if (options.tsv) {
        ScoreWriter::tsvHeader(std::cout);
        for (std::size_t i = 0; i < scores.size(); ++i) {
            ScoreWriter::tsvRow(std::cout, scores[i], options.recordings[i]);
        }
    } else if (options.json) {
        nlohmann::json all = nlohmann::json::array();
        for (std::size_t i = 0; i < scores.size(); ++i) {
            all.push_back(ScoreWriter::json(scores[i], options.recordings[i]));
        }
        std::cout << all.dump(2) << std::endl;
    } else {
        for (const RunScore& score : scores) {
            ScoreWriter::text(std::cout, score);
        }
    }
}

// Every recording is loaded and scored before anything is printed, so a report that cannot be
// written returns 1 with no scores on stdout.
int run(const Options& options) {
    std::vector<RunScore> scores;
    for (const std::string& path : options.recordings) {
        const Recording recording = Recording::load(path);
        scores.push_back(RunScorer::score(recording));
        if (!options.html.empty()) {
            std::ofstream report(options.html);
            HtmlReport(recording, scores.back(), options.sensors).write(report);
            // A failure to open the file and a failure to write it both leave the stream failed,
            // so one flush check covers both.
            if (!report.flush()) {
                std::cerr << "zel-score: cannot write " << options.html << std::endl;
                return 1;
            }
        }
    }
    printScores(options, scores);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app("Scores recorded runs against the faults injected into them", "zel-score");
    Options options;
    app.add_option("RECORDING", options.recordings, "recording of a run")->required();
    auto json = app.add_flag("--json", options.json, "print JSON: an array of one object per recording");
    // CLI11 rejects --json together with --tsv as a parse error, which the catch below turns into
    // exit status 2.
    app.add_flag("--tsv", options.tsv, "print a header and one tab-separated row per recording")->excludes(json);
    auto html = app.add_option("--html", options.html, "write an HTML report of the run");
    app.add_option("--sensors", options.sensors, "sensors drawn in the report (default: every numeric one)")
        ->delimiter(',')
        ->needs(html);
    try {
        app.parse(argc, argv);
        // The one-recording rule for reports is checked after parsing and raised as a CLI11
        // validation error, so it also ends with status 2.
        if (!options.html.empty() && options.recordings.size() != 1) {
            throw CLI::ValidationError("--html", "a report shows one recording");
        }
    } catch (const CLI::ParseError& e) {
        // app.exit prints the help or the error and returns its code. A 0, as after --help, is
        // kept; any other code becomes 2.
        return app.exit(e) == 0 ? 0 : 2;
    }
    try {
        return run(options);
    } catch (const Zel::ZelException& e) {
        std::cerr << e.what() << std::endl;
        return 1;
    }
}

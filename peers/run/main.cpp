// zel-run SCENARIO [--out RECORDING] [--da PROGRAM [--da-arg ARG ...]]: runs a scenario end to end on this
// machine and leaves its recording.
#include <unistd.h>

#include <filesystem>
#include <iostream>

#include <CLI/CLI.hpp>

#include "peers/common/StopSignal.h"
#include "peers/run/ZelRun.h"

namespace {

// Reads the /proc/self/exe link, which exists on Linux, so the result is the folder of the zel-run
// binary itself, wherever it was started from.
std::filesystem::path ownDirectory() { return std::filesystem::read_symlink("/proc/self/exe").parent_path(); }

} // namespace

int main(int argc, char** argv) {
    CLI::App app("Runs a scenario with the loader, data source, recorder, oracle and a "
                 "diagnostic algorithm on loopback ports",
                 "zel-run");
    RunOptions options;
    // Set before parsing so that --bin-dir overrides it, and capture_default_str shows this folder
    // in the help.
    options.binDir = ownDirectory().string();
    app.add_option("SCENARIO", options.scenario, "Scenario file of record lines")->required()->check(CLI::ExistingFile);
    app.add_option("--out", options.recording, "Recording to write (default: the scenario's name with .rec, here)");
    app.add_option("--da", options.daProgram,
                   "Diagnostic algorithm program, looked up on PATH when it names no folder (default: "
                   "zel-example-da beside zel-run)");
    // Each --da-arg takes exactly one value, so an algorithm needing two arguments gets them as
    // --da-arg -v --da-arg 3, passed in that order.
    app.add_option("--da-arg", options.daArguments, "An argument of the diagnostic algorithm (repeatable, in order)")
        ->allow_extra_args(false);
    app.add_option("--bin-dir", options.binDir, "Directory of the role programs and scenario-recorder")
        ->capture_default_str();
    app.add_flag("--fast", options.fast,
                 "Play the scenario as fast as possible, in lock step with the algorithm; the recording "
                 "carries scenario time");
    app.add_option("--answer-wait", options.answerWaitSeconds,
                   "Seconds the algorithm may take to answer one reading when played fast")
        ->capture_default_str()
        ->check(CLI::PositiveNumber);
    app.add_option("--oracle", options.oracle,
                   "Oracle that prices the run: lite (one fault at a time) or engine (the full testbed's "
                   "recovery model)")
        ->capture_default_str()
        ->check(CLI::IsMember({"lite", "engine"}));
    // Zero, the default, makes ZelRun::runRoles use the scenario's length in seconds plus 60.
    app.add_option("--timeout", options.timeoutSeconds,
                   "Seconds before the run is given up (default: its length plus a minute)")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--ready-timeout", options.readyTimeoutSeconds,
                   "Seconds the diagnostic algorithm may take to send DA_READY")
        ->capture_default_str()
        ->check(CLI::PositiveNumber);
    app.add_flag("--verbose", options.verbose, "Show what the processes print");
    CLI11_PARSE(app, argc, argv);

    if (options.recording.empty()) {
        // Written to the current directory: /data/relay-stuck.scn gives ./relay-stuck.rec.
        options.recording = std::filesystem::path(options.scenario).stem().string() + ".rec";
    }
    // Made absolute so the recorder, the lock and the final messages all name one file, whatever
    // folder they resolve relative paths against.
    options.recording = std::filesystem::absolute(options.recording).string();
    if (options.daProgram.empty()) {
        // This default contains a slash, so ZelRun's PATH lookup leaves it unchanged.
        options.daProgram = (std::filesystem::path(options.binDir) / "zel-example-da").string();
    }
    // Installed before the run starts, so an interrupt reaches watchUntil, which stops every
    // process and exits with 130.
    StopSignal::install();
    ZelRun run(options);
    return run.run();
}

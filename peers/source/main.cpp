// scenario-data-source [--fast]: the data source of a run (ports from
// $ZEL_HOME/Zel.cfg).
#include <CLI/CLI.hpp>

#include "peers/common/StopSignal.h"
#include "peers/source/DataSource.h"

int main(int argc, char** argv) {
    CLI::App app("Plays a scenario's time line to the diagnostic algorithm and the recorder", "scenario-data-source");
    bool fast = false;
    int terminationWait = 30;
    app.add_flag("--fast", fast, "Play as fast as possible, in lock step with the algorithm, instead of in real time");
    // The time awaitTermination allows after the scenario's end; when it passes, an error record
    // is sent, which ends the recording.
    app.add_option("--termination-wait", terminationWait,
                   "Seconds the algorithm has to terminate after the scenario's end")
        ->check(CLI::PositiveNumber);
    int answerWait = 30;
    app.add_option("--answer-wait", answerWait,
                   "Seconds the algorithm has to answer a reading when played fast, in lock step")
        ->check(CLI::PositiveNumber);
    CLI11_PARSE(app, argc, argv);

    // Installed before the source opens its connector, so its wait loops stop on an interrupt, and
    // run() mostly treats that as an end with status 0.
    StopSignal::install();
    DataSource source(fast, std::chrono::seconds(terminationWait), std::chrono::seconds(answerWait));
    return source.run();
}

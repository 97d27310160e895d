// oracle-process [--scenario-length MS]: the oracle of a run (ports from
// $ZEL_HOME/Zel.cfg); stops on SIGINT or SIGTERM.
#include <CLI/CLI.hpp>

#include "peers/common/StopSignal.h"
#include "peers/oracle/OracleProcess.h"

int main(int argc, char** argv) {
    CLI::App app("Answers recovery and cost questions of a run with the lite oracle", "oracle-process");
    long scenarioLength = 0;
    app.add_option("--scenario-length", scenarioLength,
                   "Length of the scenario in milliseconds, against which drifts are judged")
        ->check(CLI::NonNegativeNumber);
    CLI11_PARSE(app, argc, argv);

    StopSignal::install();
    OracleProcess oracle(scenarioLength);
    return oracle.run();
}

#ifndef ZEL_PEERS_RUNOPTIONS_H
#define ZEL_PEERS_RUNOPTIONS_H

#include <string>
#include <vector>

// What zel-run is asked to do.
struct RunOptions {
    std::string scenario;
    std::string recording;
    // Programs of the run's roles, the recorder included, live here.
    std::string binDir;
    std::string daProgram;
    std::vector<std::string> daArguments;
    // Played fast, the run plays in lock step and records scenario time.
    bool fast = false;
    // How long, in lock step, the algorithm may take to answer one reading.
    int answerWaitSeconds = 30;
    // "lite" or "engine": the oracle that prices the run.
    std::string oracle = "lite";
    // Zero: the scenario's length plus a minute.
    int timeoutSeconds = 0;
    // How long the algorithm may take from its start to its DA_READY.
    int readyTimeoutSeconds = 30;
    bool verbose = false;
};

#endif

#ifndef ZEL_SCORE_RUNSCORE_H
#define ZEL_SCORE_RUNSCORE_H

#include "tools/score/CandidateRanking.h"

#include <cstdint>
#include <optional>
#include <string>

// The scores of one run. Times are milliseconds after the first injection;
// an empty optional means the run gave no figure (never detected, no profile).
struct RunScore {
    std::string scenario;
    FaultNames injected;
    std::optional<std::int64_t> detectionTime;
    int falseAlarms = 0;
    bool isolated = false;
    double isolationWeight = 0.0;
    std::optional<std::int64_t> timeToIsolation;
    std::optional<std::uint64_t> cpuTime;
    std::optional<std::uint64_t> peakMemory;
    std::optional<double> recoveryCost;
    // Why the recording is not of a whole run: the algorithm never sent
    // DA_TERMINATED, or an error record ended it. Empty for a complete run.
    std::string incomplete;
};

#endif

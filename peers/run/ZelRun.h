#ifndef ZEL_PEERS_ZELRUN_H
#define ZEL_PEERS_ZELRUN_H

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "peers/run/PeerProcess.h"
#include "peers/run/RunOptions.h"

// Runs one scenario end to end: starts the loader, the data source, the
// recorder, the oracle and the algorithm in the order their connections need,
// each once the one before has reported how far it got, watches them until
// the recorder ends, and stops every process it started, also when one dies,
// the run takes too long or the user interrupts it. The recording stays.
class ZelRun {
public:
    explicit ZelRun(RunOptions options) : m_options(std::move(options)) {}

    // The exit status: 0 for a run that ended with DA_TERMINATED, 130 when
    // interrupted, 1 otherwise.
    int run();

private:
    // Starts, watches and stops the roles; none runs any more on return.
    int runRoles(long scenarioLength);

    using Clock = std::chrono::steady_clock;

    // Returns the recorder, whose end is the run's.
    PeerProcess& startRoles(long scenarioLength);
    PeerProcess& start(const std::string& role, std::vector<std::string> argv,
                       PeerProcess::Ending ending = PeerProcess::Ending::FromTheRun);
    void startAlgorithm(const PeerProcess& source);
    // Watches the processes until done() holds; throws RunFailure when one
    // dies, the limit passes (with the message late) or a stop signal arrives.
    void watchUntil(const std::function<bool()>& done, Clock::time_point limit, const std::string& late);
    void watchUntil(const std::function<bool()>& done);
    void pumpOutput(int waitMillis);
    void awaitOthers();
    void stopAll();
    int checkRecording() const;
    std::string program(const std::string& name) const;
    std::string memoryProfiler() const;
    // The folder of the engine-backed oracle's recovery model.
    std::string recoveryModel() const;

    RunOptions m_options;
    Clock::time_point m_deadline;
    Clock::time_point m_startedAt;
    std::vector<std::unique_ptr<PeerProcess>> m_peers;
};

#endif

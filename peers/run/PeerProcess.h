#ifndef ZEL_PEERS_PEERPROCESS_H
#define ZEL_PEERS_PEERPROCESS_H

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

// One process of a run started by zel-run, in a process group of its own (so
// Ctrl-C reaches zel-run alone, which stops it in order) and killed by the
// kernel should zel-run die. Signals go to the whole group, so that what a
// wrapper script started goes with it; the process is reaped only when the
// object goes, so the group's number stays its own until then. Its standard
// output comes through a pipe, whose lines tell how far it got; its error
// stream is zel-run's.
class PeerProcess {
public:
    // How the process learns that the run is over.
    enum class Ending {
        FromTheRun,   // from the run's records
        WhenSignalled // it is told nothing: zel-run sends SIGTERM once the recorder has ended
    };

    PeerProcess(std::string role, const std::vector<std::string>& argv, Ending ending = Ending::FromTheRun);
    // Kills what still runs in the group and reaps the process.
    ~PeerProcess();
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    const std::string& role() const { return m_role; }
    bool endsWhenSignalled() const { return m_ending == Ending::WhenSignalled; }
    pid_t pid() const { return m_pid; }
    int outputFd() const { return m_output; }

    // Reads what is available on the output pipe; returns the complete lines.
    std::vector<std::string> readLines();
    bool printed(const std::string& marker) const;

    // The wait status once the process has ended.
    std::optional<int> ended();
    void signal(int number) const;
    // How an ended process ended, for messages.
    std::string endDescription() const;

private:
    std::string m_role;
    Ending m_ending;
    pid_t m_pid = -1;
    int m_output = -1;
    std::string m_pending;
    std::vector<std::string> m_lines;
    std::optional<int> m_status;
};

#endif

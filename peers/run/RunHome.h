#ifndef ZEL_PEERS_RUNHOME_H
#define ZEL_PEERS_RUNHOME_H

#include <string>

// A temporary ZEL_HOME for one run. Its Zel.cfg gives every link a loopback
// port that was free when the home was made (all held open together, so they
// differ) and makes the recorder accept an oracle. Removed with its files.
class RunHome {
public:
    RunHome();
    ~RunHome();
    RunHome(const RunHome&) = delete;
    RunHome& operator=(const RunHome&) = delete;

    const std::string& path() const { return m_path; }
    // Puts a copy of the memory profiler under Lib/, where algorithms look for it. A copy, not a
    // link: the file's identity keys the profiler's segment, which no other run may share.
    void addMemoryProfiler(const std::string& library) const;

private:
    void writeConfig() const;

    std::string m_path;
};

#endif

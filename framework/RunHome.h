#ifndef ZEL_RUNHOME_H
#define ZEL_RUNHOME_H

#include <map>
#include <string>

namespace Zel {

// A temporary ZEL_HOME for one run, which ZEL_HOME names from its creation on
// (for this process and the ones it starts afterwards). Its Zel.cfg gives
// every link a loopback port that was free when the home was made (all held
// open together, so they differ), asks the recorder to accept an oracle, and
// points the catalogue and program folders at the home. Removed with its
// files when the object goes.
class RunHome {
public:
    explicit RunHome(bool runOracle = true);
    ~RunHome();
    RunHome(const RunHome&) = delete;
    RunHome& operator=(const RunHome&) = delete;

    const std::string& path() const { return m_path; }
    // The port written for one of ZelConfig::PORT_KEYS.
    int port(const std::string& key) const;
    // Sets an entry of Zel.cfg, or removes it when value is empty, and
    // writes the file again. For a process that has read its configuration,
    // the change comes too late.
    void set(const std::string& key, const std::string& value);

private:
    void chooseFreePorts();
    void write() const;

    std::string m_path;
    std::map<std::string, std::string> m_entries;
};

} // namespace Zel

#endif

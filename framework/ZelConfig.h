#ifndef ZEL_ZELCONFIG_H
#define ZEL_ZELCONFIG_H

#include <array>
#include <atomic>
#include <istream>
#include <map>
#include <mutex>
#include <string>

namespace Zel {

// The settings of this process, read once from "Zel.cfg" in the directory
// named by ZEL_HOME. The map is never changed after creation, so lookups
// need no lock.
class ZelConfig {
public:
    // Creates the configuration on first use; a failed creation leaves none,
    // so the next call tries again. Returns null once destroy() has run.
    static ZelConfig* getInstance();
    // Deletes the configuration for good: no later call creates it again.
    static void destroy();

    // The keys of the six links' ports: the connectors read them, a run's
    // home writes them.
    static constexpr const char* SL_SDS_PORT = "SL_SDS_PORT";
    static constexpr const char* SDS_SR_PORT = "SDS_SR_PORT";
    static constexpr const char* SDS_DA_PORT = "SDS_DA_PORT";
    static constexpr const char* SR_DA_PORT = "SR_DA_PORT";
    static constexpr const char* SR_SL_PORT = "SR_SL_PORT";
    static constexpr const char* SR_OR_PORT = "SR_OR_PORT";
    static constexpr std::array<const char*, 6> PORT_KEYS = {SL_SDS_PORT, SDS_SR_PORT, SDS_DA_PORT,
                                                             SR_DA_PORT,  SR_SL_PORT,  SR_OR_PORT};
    // "TRUE" makes the recorder listen for an oracle.
    static constexpr const char* RUN_ORACLE = "RUN_ORACLE";
    // "TRUE" when the run plays in lock step: the data source plays the next
    // reading only once the algorithm has answered the one before, and the
    // recorder stamps records with the scenario time they belong to.
    static constexpr const char* LOCK_STEP = "LOCK_STEP";

    std::string get(const std::string& key) const;
    int getInt(const std::string& key) const;
    long getLong(const std::string& key) const;
    // Whether the key is set to "TRUE"; a missing key is not.
    bool isTrue(const std::string& key) const;

private:
    explicit ZelConfig(std::istream& file);

    static std::string filePath();
    void addLine(const std::string& line);
    template <typename Number>
    Number getNumber(const std::string& key) const;

    static ZelConfig* m_pInstance;
    static std::atomic<bool> m_initialised;
    static std::mutex m_creationMutex;

    std::map<std::string, std::string> m_entries;
};

} // namespace Zel

#endif

#ifndef ZEL_ZELCONFIG_H
#define ZEL_ZELCONFIG_H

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

    std::string get(const std::string& key) const;
    int getInt(const std::string& key) const;
    long getLong(const std::string& key) const;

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

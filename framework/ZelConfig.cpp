/*
 * Loads the process settings once into a key-to-text map and answers lookups from it. getInstance
 * creates the single instance, whose constructor passes each line of the file to addLine; get
 * throws for a missing key, and getInt and getLong parse what get returns.
 */
#include "ZelConfig.h"

#include "ZelException.h"

#include <cstdlib>
#include <fstream>
#include <locale>
#include <new>
#include <sstream>

namespace Zel {

ZelConfig* ZelConfig::m_pInstance = nullptr;
std::atomic<bool> ZelConfig::m_initialised{false};
std::mutex ZelConfig::m_creationMutex;

ZelConfig* ZelConfig::getInstance() {
    // The acquire load pairs with the release store below, and the second check under the lock
    // stops two first callers from both reading the file; a constructor that throws leaves the
    // flag false.
    if (!m_initialised.load(std::memory_order_acquire)) {
        std::lock_guard<std::mutex> lock(m_creationMutex);
        if (!m_initialised.load(std::memory_order_relaxed)) {
            std::ifstream file(filePath());
            if (!file) {
                throw ZelException("Unable to open ZEL Directory config file.");
            }
            m_pInstance = new ZelConfig(file);
            m_initialised.store(true, std::memory_order_release);
        }
    }
    return m_pInstance;
}

void ZelConfig::destroy() {
    std::lock_guard<std::mutex> lock(m_creationMutex);
    delete m_pInstance;
    m_pInstance = nullptr;
    // Setting the flag rather than clearing it stops getInstance from rebuilding, so it returns
    // null from now on.
    m_initialised.store(true, std::memory_order_release);
}

std::string ZelConfig::filePath() {
    const char* home = std::getenv("ZEL_HOME");
    // An empty ZEL_HOME counts as unset: completed with "/" it would name a
    // file at the root of the file system, which nobody means.
    if (home == nullptr || *home == '\0') {
        throw ZelException("ZEL_HOME is not set. Please set this environment variable.");
    }
    std::string path(home);
    // The empty case threw above, so back() exists; "a/b" and "a/b/" both give "a/b/Zel.cfg".
    if (path.back() != '/') {
        path += '/';
    }
    return path + "Zel.cfg";
}

ZelConfig::ZelConfig(std::istream& file) {
    try {
        std::string line;
        while (std::getline(file, line)) {
            addLine(line);
        }
    } catch (const std::bad_alloc&) {
        throw ZelException("Error allocating memory.");
    }
}

void ZelConfig::addLine(const std::string& line) {
    // The key is the text before the first space. A quoted value loses its quotes, 'PORT "5000"'
    // giving 5000, and an unclosed quote runs to the line end; without quotes the whole line is
    // the value.
    const std::string key = line.substr(0, line.find(' '));
    std::string value = line;
    const std::string::size_type open = line.find('"');
    if (open != std::string::npos) {
        const std::string::size_type close = line.find('"', open + 1);
        value = close == std::string::npos ? line.substr(open + 1) : line.substr(open + 1, close - open - 1);
    }
    m_entries.emplace(key, value); // the first occurrence of a key wins
}

std::string ZelConfig::get(const std::string& key) const {
    const auto entry = m_entries.find(key);
    if (entry == m_entries.end()) {
        throw ZelException("Config key " + key + " not found.");
    }
    return entry->second;
}

bool ZelConfig::isTrue(const std::string& key) const {
    const auto entry = m_entries.find(key);
    return entry != m_entries.end() && entry->second == "TRUE";
}

template <typename Number>
Number ZelConfig::getNumber(const std::string& key) const {
    std::istringstream text(get(key));
    // Only the leading number is read, so "42x" yields 42; text with no leading number throws.
    text.imbue(std::locale::classic());
    Number number = 0;
    if (!(text >> number)) {
        throw ZelException("Config key " + key + " is badly formed or not an int.");
    }
    return number;
}

int ZelConfig::getInt(const std::string& key) const { return getNumber<int>(key); }

long ZelConfig::getLong(const std::string& key) const { return getNumber<long>(key); }

} // namespace Zel

/*
 * Makes a temporary ZEL_HOME for one run and removes it again. The constructor creates a unique
 * folder with mkdtemp and picks a free loopback port for each configured port key. It then fills
 * in the oracle flag and the catalogue and program folders, writes Zel.cfg, and only then exports
 * ZEL_HOME. Any failure along the way removes the folder. set rewrites the whole file after each
 * change, and the destructor deletes the folder and its files.
 */
#include "RunHome.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "ZelConfig.h"
#include "ZelException.h"

namespace Zel {

namespace {

// A socket bound to a free loopback port, or -1.
int boundLoopbackSocket() {
    // When the socket call fails, the negative result skips bind and is returned as it is.
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The port is left at 0 by the zeroed address, so the system picks any free port when binding.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (socket >= 0 && ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(socket);
        return -1;
    }
    return socket;
}

int portOf(int socket) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

} // namespace

RunHome::RunHome(bool runOracle) {
    std::string pattern = (std::filesystem::temp_directory_path() / "zel-home-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so afterwards pattern holds the name of the folder it
    // created.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw ZelException("cannot create a temporary ZEL_HOME");
    }
    m_path = pattern;
    // ZEL_HOME is set only once this block succeeds, so a failed construction leaves the
    // environment untouched.
    try {
        chooseFreePorts();
        m_entries[ZelConfig::RUN_ORACLE] = runOracle ? "TRUE" : "FALSE";
        m_entries["SYSTEMCAT_DIR"] = m_path;
        m_entries["BIN_DIR"] = m_path;
        write();
    } catch (...) {
        std::filesystem::remove_all(m_path);
        throw;
    }
    setenv("ZEL_HOME", m_path.c_str(), 1);
}

RunHome::~RunHome() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

// at throws for a key that has no entry, and stoi throws when the stored text is not a number.
int RunHome::port(const std::string& key) const { return std::stoi(m_entries.at(key)); }

void RunHome::set(const std::string& key, const std::string& value) {
    if (value.empty()) {
        m_entries.erase(key);
    } else {
        m_entries[key] = value;
    }
    write();
}

void RunHome::chooseFreePorts() {
    // Every socket stays open until each key has its port, so the system cannot hand out the same
    // port twice. All of them are closed before the count check, so a shortfall leaves none open.
    std::vector<int> held;
    for (const char* key : ZelConfig::PORT_KEYS) {
        const int socket = boundLoopbackSocket();
        if (socket < 0) {
            break;
        }
        held.push_back(socket);
        m_entries[key] = std::to_string(portOf(socket));
    }
    for (int socket : held) {
        ::close(socket);
    }
    if (held.size() != ZelConfig::PORT_KEYS.size()) {
        throw ZelException("cannot find a free loopback port");
    }
}

// Rewrites the file from scratch, one key "value" line per entry in map key order; nothing inside
// the quotes is escaped.
void RunHome::write() const {
    std::ofstream config(m_path + "/Zel.cfg");
    for (const auto& [key, value] : m_entries) {
        config << key << " \"" << value << "\"\n";
    }
    if (!config.flush()) {
        throw ZelException("cannot write " + m_path + "/Zel.cfg");
    }
}

} // namespace Zel

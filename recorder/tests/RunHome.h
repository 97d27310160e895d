/*
 * Creates a temporary directory with a Zel.cfg that names six loopback ports the kernel handed out
 * just before, and exports it as ZEL_HOME for children started later. The constructor makes the
 * directory, and writeConfig binds one socket per key, records its port and writes the key's line.
 * The sockets are closed only after the last port is chosen, and then the fixed settings are
 * appended. port() reads a chosen number back by key and throws std::out_of_range for a key it
 * does not hold.
 */
#ifndef ZEL_TESTS_RUNHOME_H
#define ZEL_TESTS_RUNHOME_H

#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace ZelTest {

// A temporary ZEL_HOME whose Zel.cfg holds ports that were free a moment
// ago, so that runs in parallel never meet. Sets ZEL_HOME for the children
// started afterwards; removed with its files when the object goes.
class RunHome {
public:
    explicit RunHome(bool runOracle) {
        std::string pattern = (std::filesystem::temp_directory_path() / "zelrun-XXXXXX").string();
        // mkdtemp overwrites the XXXXXX in place, so it needs the writable buffer that
        // std::string::data() gives since C++17.
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot create a temporary directory");
        }
        m_path = pattern;
        writeConfig(runOracle);
        // Overwrite is 1, so this replaces any ZEL_HOME already set, including one from an earlier
        // RunHome.
        setenv("ZEL_HOME", m_path.c_str(), 1);
    }
    ~RunHome() {
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(m_path, ignored);
    }
    RunHome(const RunHome&) = delete;
    RunHome& operator=(const RunHome&) = delete;

    const std::string& path() const { return m_path; }
    int port(const std::string& key) const { return m_ports.at(key); }

private:
    void writeConfig(bool runOracle) {
        const std::vector<std::string> keys = {"SL_SDS_PORT", "SR_SL_PORT", "SDS_SR_PORT",
                                               "SDS_DA_PORT", "SR_DA_PORT", "SR_OR_PORT"};
        std::vector<int> held;
        std::ofstream config(m_path + "/Zel.cfg");
        for (const std::string& key : keys) {
            // Every socket stays bound until the loop ends, so the kernel cannot give two keys the
            // same port.
            held.push_back(boundSocket());
            m_ports[key] = portOf(held.back());
            config << key << " \"" << m_ports[key] << "\"\n";
        }
        for (int socket : held) {
            ::close(socket);
        }
        config << "RUN_ORACLE \"" << (runOracle ? "TRUE" : "FALSE") << "\"\n";
        config << "SYSTEMCAT_DIR \"" << m_path << "\"\n";
        config << "BIN_DIR \"" << m_path << "\"\n";
    }

    // Held open until every port is chosen, so the ports differ.
    static int boundSocket() {
        const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        // The port is left at zero by the {} initialiser, which lets the kernel choose a free one
        // on bind.
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            throw std::runtime_error("cannot bind a free port");
        }
        return socket;
    }

    static int portOf(int socket) {
        sockaddr_in address{};
        socklen_t length = sizeof address;
        ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
        // getsockname reports the port in network byte order.
        return ntohs(address.sin_port);
    }

    std::string m_path;
    std::map<std::string, int> m_ports;
};

} // namespace ZelTest

#endif

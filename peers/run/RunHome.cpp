/*
 * Creates a private temporary directory to serve as ZEL_HOME, writes its Zel.cfg with six loopback
 * ports chosen by the kernel, and removes the whole tree when the object goes.
 */
#include "peers/run/RunHome.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace {

int boundLoopbackSocket() {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The zeroed address leaves the port at 0, so bind lets the kernel pick a free one; a failed
    // socket call is caught by the same test.
    if (socket < 0 || ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        throw std::runtime_error("cannot find a free loopback port");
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

RunHome::RunHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zel-run-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary ZEL_HOME");
    }
    m_path = pattern;
    writeConfig();
}

RunHome::~RunHome() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

void RunHome::addMemoryProfiler(const std::string& library) const {
    std::error_code failed;
    std::filesystem::create_directories(m_path + "/Lib", failed);
    // A failure to create the directory or copy the library is ignored and leaves the run
    // unprofiled; copy_file also fails when the target already exists.
    std::filesystem::copy_file(library, m_path + "/Lib/libzelMemProf.so", failed);
}

void RunHome::writeConfig() const {
    const std::vector<std::string> keys = {"SL_SDS_PORT", "SDS_SR_PORT", "SDS_DA_PORT",
                                           "SR_DA_PORT",  "SR_SL_PORT",  "SR_OR_PORT"};
    std::ofstream config(m_path + "/Zel.cfg");
    std::vector<int> held;
    for (const std::string& key : keys) {
        held.push_back(boundLoopbackSocket());
        config << key << " \"" << portOf(held.back()) << "\"\n";
    }
    // The sockets are closed only after every port has been read, so the kernel cannot hand out
    // one port to two keys.
    for (int socket : held) {
        ::close(socket);
    }
    config << "RUN_ORACLE \"TRUE\"\n"
           << "SYSTEMCAT_DIR \"" << m_path << "\"\n"
           << "BIN_DIR \"" << m_path << "\"\n";
    if (!config.flush()) {
        throw std::runtime_error("cannot write " + m_path + "/Zel.cfg");
    }
}

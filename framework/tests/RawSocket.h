/*
 * Wraps one IPv4 TCP socket descriptor on the loopback address so tests can act as a raw peer. The
 * object owns the descriptor, closes it on destruction and cannot be copied. It can be used as a
 * client through connect and write, as a listener through bind, listen and accept, or, through
 * freePort, to learn a port the kernel hands out.
 */
#ifndef ZEL_TESTS_RAWSOCKET_H
#define ZEL_TESTS_RAWSOCKET_H

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace ZelTest {

// A plain loopback TCP socket for playing a peer byte by byte.
class RawSocket {
public:
    // If ::socket fails, m_fd is -1 and close() does nothing.
    RawSocket() : m_fd(::socket(AF_INET, SOCK_STREAM, 0)) {}
    // Takes ownership of a descriptor, such as one returned by accept(), so it is closed along
    // with this object.
    explicit RawSocket(int fd) : m_fd(fd) {}
    ~RawSocket() { close(); }
    RawSocket(const RawSocket&) = delete;
    RawSocket& operator=(const RawSocket&) = delete;

    // A port nobody listens on, free a moment ago.
    static int freePort() {
        RawSocket probe;
        // Port 0 makes the kernel choose an unused port, which is released when probe closes at
        // return.
        probe.bind(0);
        return probe.port();
    }

    void bind(int port) {
        const sockaddr_in address = loopback(port);
        if (::bind(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            throw std::runtime_error("bind failed");
        }
    }
    // Reads the bound port back in host byte order; after bind(0) this is the port the kernel
    // chose.
    int port() const {
        sockaddr_in address{};
        socklen_t length = sizeof address;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
        return ntohs(address.sin_port);
    }
    int fd() const { return m_fd; }
    void listen() { ::listen(m_fd, 4); }
    // The returned descriptor, or -1 on failure, is not owned by this object; wrap it with
    // RawSocket(int) to have it closed.
    int accept() { return ::accept(m_fd, nullptr, nullptr); }
    void connect(int port) {
        const sockaddr_in address = loopback(port);
        // With TCP_NODELAY, small writes are sent at once rather than held back to be merged.
        const int one = 1;
        ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        if (::connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            throw std::runtime_error("connect failed");
        }
    }
    bool write(const std::string& text) {
        // True only if the whole text went out in one send; MSG_NOSIGNAL makes writing to a closed
        // peer fail with an error instead of raising SIGPIPE.
        return ::send(m_fd, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
    }
    void close() {
        if (m_fd >= 0) {
            ::close(m_fd);
            // Resetting to -1 lets an explicit close() and the destructor run together without
            // closing twice.
            m_fd = -1;
        }
    }

private:
    static sockaddr_in loopback(int port) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }

    int m_fd;
};

} // namespace ZelTest

#endif

#ifndef ZEL_BENCH_LOOPBACKSOCKETS_H
#define ZEL_BENCH_LOOPBACKSOCKETS_H

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <string>
#include <utility>

#include "bench/connectors/ArrivalLog.h"

// Plain socket work shared by the floor paths, kept as bare as the floor
// should be.
namespace LoopbackSockets {

// Both ends of one fresh loopback TCP connection: the connecting end first.
inline std::pair<int, int> connectedPair() {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener, 1);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    const int connecting = ::socket(AF_INET, SOCK_STREAM, 0);
    ::connect(connecting, reinterpret_cast<sockaddr*>(&address), sizeof address);
    const int accepted = ::accept(listener, nullptr, nullptr);
    ::close(listener);
    return {connecting, accepted};
}

inline bool sendAll(int socket, const char* data, std::size_t size) {
    std::size_t sent = 0;
    while (sent < size) {
        const ssize_t n = ::send(socket, data + sent, size - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

// Reads until the stream ends, noting each complete line's sequence number.
inline void logArrivingLines(int socket, ArrivalLog& arrivals) {
    std::string pending;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::recv(socket, buffer, sizeof buffer, 0);
        if (n <= 0) {
            return;
        }
        pending.append(buffer, static_cast<std::size_t>(n));
        std::size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            arrivals.arrived(ArrivalLog::sequenceIn(pending.data(), end));
            pending.erase(0, end + 1);
        }
    }
}

} // namespace LoopbackSockets

#endif

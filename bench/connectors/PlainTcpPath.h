#ifndef ZEL_BENCH_PLAINTCPPATH_H
#define ZEL_BENCH_PLAINTCPPATH_H

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "ArrivalLog.h"

// The floor: the same bytes over one loopback TCP connection, read by a
// thread that only finds line ends and the sequence number.
class PlainTcpPath {
public:
    PlainTcpPath() {
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener, 1);
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_sender = ::socket(AF_INET, SOCK_STREAM, 0);
        ::connect(m_sender, reinterpret_cast<sockaddr*>(&address), sizeof address);
        m_receiver = ::accept(listener, nullptr, nullptr);
        ::close(listener);
        m_reader = std::thread([this] { read(); });
    }
    ~PlainTcpPath() {
        ::shutdown(m_sender, SHUT_RDWR);
        ::close(m_sender);
        m_reader.join();
        ::close(m_receiver);
    }

    bool send(const std::string& text) {
        std::size_t sent = 0;
        while (sent < text.size()) {
            const ssize_t n = ::send(m_sender, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) {
                return false;
            }
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }

    ArrivalLog& arrivals() { return m_arrivals; }

private:
    void read() {
        std::string pending;
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::recv(m_receiver, buffer, sizeof buffer, 0);
            if (n <= 0) {
                return;
            }
            pending.append(buffer, static_cast<std::size_t>(n));
            std::size_t end;
            while ((end = pending.find('\n')) != std::string::npos) {
                m_arrivals.arrived(ArrivalLog::sequenceIn(pending.data(), end));
                pending.erase(0, end + 1);
            }
        }
    }

    int m_sender = -1;
    int m_receiver = -1;
    ArrivalLog m_arrivals;
    std::thread m_reader;
};

#endif

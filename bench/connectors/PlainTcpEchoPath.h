#ifndef ZEL_BENCH_PLAINTCPECHOPATH_H
#define ZEL_BENCH_PLAINTCPECHOPATH_H

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "ArrivalLog.h"

// The round-trip floor: the same bytes over one loopback TCP connection to a
// thread that writes back whatever it reads. A record counts as arrived when
// its echo is back at the sender's end: the bytes cross the loopback twice,
// as a request and its answer would.
class PlainTcpEchoPath {
public:
    PlainTcpEchoPath() {
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener, 1);
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_client = ::socket(AF_INET, SOCK_STREAM, 0);
        ::connect(m_client, reinterpret_cast<sockaddr*>(&address), sizeof address);
        m_server = ::accept(listener, nullptr, nullptr);
        ::close(listener);
        m_echo = std::thread([this] { echo(); });
        m_reader = std::thread([this] { readEchoes(); });
    }
    ~PlainTcpEchoPath() {
        // The echo thread sees the end of the stream and closes its side,
        // which in turn ends the reader.
        ::shutdown(m_client, SHUT_WR);
        m_echo.join();
        m_reader.join();
        ::close(m_client);
    }

    bool send(const std::string& text) { return sendAll(m_client, text.data(), text.size()); }

    ArrivalLog& arrivals() { return m_arrivals; }

private:
    static bool sendAll(int socket, const char* data, std::size_t size) {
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

    void echo() {
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::recv(m_server, buffer, sizeof buffer, 0);
            if (n <= 0 || !sendAll(m_server, buffer, static_cast<std::size_t>(n))) {
                break;
            }
        }
        ::close(m_server);
    }

    void readEchoes() {
        std::string pending;
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::recv(m_client, buffer, sizeof buffer, 0);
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

    int m_client = -1;
    int m_server = -1;
    ArrivalLog m_arrivals;
    std::thread m_echo;
    std::thread m_reader;
};

#endif

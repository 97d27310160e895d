#ifndef ZEL_BENCH_PLAINTCPECHOPATH_H
#define ZEL_BENCH_PLAINTCPECHOPATH_H

#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <tuple>

#include "bench/connectors/ArrivalLog.h"
#include "bench/connectors/LoopbackSockets.h"

// The round-trip floor: the same bytes over one loopback TCP connection to a
// thread that writes back whatever it reads. A record counts as arrived when
// its echo is back at the sender's end: the bytes cross the loopback twice,
// as a request and its answer would.
class PlainTcpEchoPath {
public:
    PlainTcpEchoPath() {
        std::tie(m_client, m_server) = LoopbackSockets::connectedPair();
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

    bool send(const std::string& text) { return LoopbackSockets::sendAll(m_client, text.data(), text.size()); }

    ArrivalLog& arrivals() { return m_arrivals; }

private:
    void echo() {
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::recv(m_server, buffer, sizeof buffer, 0);
            if (n <= 0 || !LoopbackSockets::sendAll(m_server, buffer, static_cast<std::size_t>(n))) {
                break;
            }
        }
        ::close(m_server);
    }

    void readEchoes() { LoopbackSockets::logArrivingLines(m_client, m_arrivals); }

    int m_client = -1;
    int m_server = -1;
    ArrivalLog m_arrivals;
    std::thread m_echo;
    std::thread m_reader;
};

#endif

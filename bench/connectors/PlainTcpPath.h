#ifndef ZEL_BENCH_PLAINTCPPATH_H
#define ZEL_BENCH_PLAINTCPPATH_H

#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <tuple>

#include "bench/connectors/ArrivalLog.h"
#include "bench/connectors/LoopbackSockets.h"

// The floor: the same bytes over one loopback TCP connection, read by a
// thread that only finds line ends and the sequence number.
class PlainTcpPath {
public:
    PlainTcpPath() {
        std::tie(m_sender, m_receiver) = LoopbackSockets::connectedPair();
        m_reader = std::thread([this] { read(); });
    }
    ~PlainTcpPath() {
        ::shutdown(m_sender, SHUT_RDWR);
        ::close(m_sender);
        m_reader.join();
        ::close(m_receiver);
    }

    bool send(const std::string& text) { return LoopbackSockets::sendAll(m_sender, text.data(), text.size()); }

    ArrivalLog& arrivals() { return m_arrivals; }

private:
    void read() { LoopbackSockets::logArrivingLines(m_receiver, m_arrivals); }

    int m_sender = -1;
    int m_receiver = -1;
    ArrivalLog m_arrivals;
    std::thread m_reader;
};

#endif

#ifndef ZEL_TESTS_LINKCONNECTOR_H
#define ZEL_TESTS_LINKCONNECTOR_H

#include <chrono>
#include <string>
#include <thread>

#include <zel/ZelConnectorImp.h>

namespace ZelTest {

// The smallest role: one connection, opened either way, every record sent on it.
class LinkConnector : public Zel::ZelConnectorImp {
public:
    explicit LinkConnector(Zel::ZelCallback* callback, const std::string& logName = "")
        : ZelConnectorImp(callback, logName), m_slot(addSocketSlot()) {}
    ~LinkConnector() override { stopThreads(); }

    void initConnections() override {}
    bool sendMessage(const Zel::ZelData* record) override { return transmit(m_slot, record); }

    void listen(int port, const std::string& name = "") { acceptConnection(name, port, &m_slot); }
    void dial(int port, const std::string& name = "") { connect(name, "localhost", port, &m_slot); }

    int socket() const { return m_slot; }
    // Stops the threads, closing the connection, while the object stays usable.
    void stop() { stopThreads(); }

    // Whether a peer fills the slot within 10 s.
    bool awaitPeer() const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (m_slot < 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return m_slot >= 0;
    }

private:
    std::atomic<int>& m_slot;
};

} // namespace ZelTest

#endif

#include <gtest/gtest.h>

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "framework/tests/LinkConnector.h"
#include "framework/tests/RawSocket.h"
#include "framework/tests/RecordCollector.h"
#include <zel/CommandData.h>
#include <zel/ScenarioStatusData.h>
#include <zel/StringValue.h>
#include <zel/ZelData.h>
#include <zel/ZelException.h>

using namespace std::chrono_literals;
using ZelTest::LinkConnector;
using ZelTest::RawSocket;
using ZelTest::RecordCollector;

namespace {

// A connector listening under a peer name, and a raw peer connected to it.
struct ListeningLink {
    explicit ListeningLink(const std::string& name) : connector(&collector) {
        const int port = RawSocket::freePort();
        connector.listen(port, name);
        peer.connect(port);
    }
    RecordCollector collector;
    LinkConnector connector;
    RawSocket peer;
};

// Refuses the record stamped 2 by throwing what it is given; collects the others.
class RefusingCollector : public RecordCollector {
public:
    explicit RefusingCollector(std::function<void()> refuse) : m_refuse(std::move(refuse)) {}
    void processData(const Zel::ZelData* record) override {
        if (record->timestamp == 2) {
            m_refuse();
        }
        RecordCollector::processData(record);
    }

private:
    std::function<void()> m_refuse;
};

// Holds the record stamped 1 until opened, so that later text piles up unread.
class GatedCollector : public RecordCollector {
public:
    void processData(const Zel::ZelData* record) override {
        if (record->timestamp == 1) {
            m_entered.set_value();
            m_gate.wait_for(10s);
        }
        RecordCollector::processData(record);
    }
    bool awaitEntered() { return m_entered.get_future().wait_for(10s) == std::future_status::ready; }
    void open() { m_open.set_value(); }

private:
    std::promise<void> m_entered;
    std::promise<void> m_open;
    std::shared_future<void> m_gate = m_open.get_future().share();
};

// Two links of one connector, each accepting one peer; sendMessage sends on
// the second, as a role forwards a record from one peer's thread to another.
class RelayConnector : public Zel::ZelConnectorImp {
public:
    explicit RelayConnector(Zel::ZelCallback* callback)
        : ZelConnectorImp(callback, ""), m_in(addSocketSlot()), m_out(addSocketSlot()) {}
    ~RelayConnector() override { stopThreads(); }

    void initConnections() override {}
    bool sendMessage(const Zel::ZelData* record) override { return transmit(m_out, record); }

    void listen(int inPort, int outPort) {
        acceptConnection(inPort, &m_in);
        acceptConnection(outPort, &m_out);
    }
    bool awaitPeers() const {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while ((m_in < 0 || m_out < 0) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(1ms);
        }
        return m_in >= 0 && m_out >= 0;
    }

private:
    std::atomic<int>& m_in;
    std::atomic<int>& m_out;
};

// Hands every record to a function.
class Forwarder : public RecordCollector {
public:
    std::function<void(const Zel::ZelData*)> forward;
    void processData(const Zel::ZelData* record) override { forward(record); }
};

// Everything the peer socket receives until it is closed or quiet for 5 s.
std::string readUntilClosed(int fd, bool& closed) {
    std::string received;
    char buffer[256];
    pollfd entry{fd, POLLIN, 0};
    ssize_t n = 1;
    while (n > 0 && ::poll(&entry, 1, 5000) == 1) {
        n = ::recv(fd, buffer, sizeof buffer, 0);
        received.append(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
    }
    closed = n == 0;
    return received;
}

// The local addresses (hexadecimal, as the kernel lists them) of the TCP
// sockets listening on port.
std::vector<std::string> listeningAddresses(int port) {
    char portHex[8];
    std::snprintf(portHex, sizeof portHex, "%04X", static_cast<unsigned>(port));
    std::ifstream table("/proc/net/tcp");
    std::vector<std::string> addresses;
    std::string line;
    std::getline(table, line); // the heading
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state;
        fields >> slot >> local >> remote >> state;
        if (state == "0A" && local.substr(local.find(':') + 1) == portHex) {
            addresses.push_back(local.substr(0, local.find(':')));
        }
    }
    return addresses;
}

double processCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

} // namespace

TEST(ZelConnectorImp, DeliversRecordsWholeHoweverTheBytesArrive) {
    struct Case {
        std::string name;
        std::vector<std::string> pieces;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"DA",
         {"scenarioStatus @1 DA_READY;\nscenarioStatus @2 SR_READY;\n"},
         {"scenarioStatus @1 <DA> DA_READY;", "scenarioStatus @2 <DA> SR_READY;"}},
        {"DA", {"scenarioStatus @1 DA_R", "EADY;\n"}, {"scenarioStatus @1 <DA> DA_READY;"}},
        {"DA", {"command @3 X = 'a;", "b';\n"}, {"command @3 <DA> { X = 'a;b' };"}},
        {"DA", {"scenarioStatus @4 <SL> DA_READY;\n"}, {"scenarioStatus @4 <DA> DA_READY;"}},
        {"",
         {"scenarioStatus @4 <SL> DA_READY;\n", "scenarioStatus @5 SR_READY;\n"},
         {"scenarioStatus @4 <SL> DA_READY;", "scenarioStatus @5 SR_READY;"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pieces.front());
        ListeningLink link(c.name);
        for (const std::string& piece : c.pieces) {
            ASSERT_TRUE(link.peer.write(piece));
            // Long enough for the receiver to read each piece on its own.
            std::this_thread::sleep_for(20ms);
        }
        EXPECT_EQ(link.collector.waitFor(c.expected.size()), c.expected);
    }
}

TEST(ZelConnectorImp, TextWithoutSemicolonWaitsForIt) {
    ListeningLink link("");
    ASSERT_TRUE(link.peer.write("scenarioStatus @1 DA_READY"));
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(link.collector.lines().empty());
    ASSERT_TRUE(link.peer.write(";\n"));
    EXPECT_EQ(link.collector.waitFor(1), std::vector<std::string>{"scenarioStatus @1 DA_READY;"});
}

TEST(ZelConnectorImp, MalformedTextBecomesOneErrorRecordAndTheLinkGoesOn) {
    ListeningLink link("DA");
    ASSERT_TRUE(link.peer.write("scenarioStatus @1 DA_READY;\nfoo;\n"));
    ASSERT_EQ(link.collector.waitFor(2).size(), 2u);
    ASSERT_TRUE(link.peer.write("scenarioStatus @2 SR_READY;\n"));
    const std::vector<std::string> lines = link.collector.waitFor(3);
    ASSERT_EQ(lines.size(), 3u);
    // The error goes first (it is delivered while parsing), without a source.
    EXPECT_TRUE(
        std::regex_match(lines[0], std::regex(R"(error @\d+ 'string stream:2\.1-3: syntax error, unexpected name\. )"
                                              R"(Attempting to parse: scenarioStatus @1 DA_READY;\nfoo;';)")))
        << lines[0];
    EXPECT_EQ(lines[1], "scenarioStatus @1 <DA> DA_READY;");
    EXPECT_EQ(lines[2], "scenarioStatus @2 <DA> SR_READY;");
}

TEST(ZelConnectorImp, ConnectWithoutListenerThrowsAndNoSocketSendsNothing) {
    RecordCollector collector;
    LinkConnector connector(&collector);
    const int port = RawSocket::freePort();
    try {
        connector.dial(port);
        FAIL() << "connected to a port nobody listens on";
    } catch (const Zel::ZelException& e) {
        EXPECT_STREQ(e.what(), ("Couldn't connect on port " + std::to_string(port)).c_str());
    }
    const Zel::ScenarioStatusData status(Zel::ScenarioStatusData::DA_READY);
    EXPECT_FALSE(connector.transmit(-1, &status));
    EXPECT_FALSE(connector.sendMessage(&status));
}

// Large records with ';' in their strings, sent by two threads at once while
// signals interrupt the sends: each must arrive whole, none mixed with another.
TEST(ZelConnectorImp, ConcurrentInterruptedSendsKeepRecordsWhole) {
    struct sigaction action {};
    action.sa_handler = [](int) {};
    sigaction(SIGUSR1, &action, nullptr); // no SA_RESTART: sends return early

    RecordCollector received;
    LinkConnector receiver(&received);
    const int port = RawSocket::freePort();
    receiver.listen(port);
    RecordCollector unused;
    LinkConnector sender(&unused);
    sender.dial(port);
    ASSERT_TRUE(receiver.awaitPeer());
    // A small send buffer makes every record take several rounds in the kernel.
    const int small = 4096;
    ::setsockopt(sender.socket(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small);

    const int perThread = 20;
    std::atomic<int> finished{0};
    std::atomic<int> failures{0};
    auto sendAll = [&](int thread) {
        for (int i = 0; i < perThread; ++i) {
            std::string text;
            for (int k = 0; k < 8000; ++k) {
                text += "t" + std::to_string(thread) + "r" + std::to_string(i) + ";";
            }
            Zel::StringValue value(text);
            const Zel::CommandData record(i, "X", &value);
            failures += sender.sendMessage(&record) ? 0 : 1;
        }
        ++finished;
    };
    std::thread first(sendAll, 1);
    std::thread second(sendAll, 2);
    std::thread pester([&] {
        // The senders are joined only after this ends, so their handles stay valid.
        while (finished < 2) {
            pthread_kill(first.native_handle(), SIGUSR1);
            pthread_kill(second.native_handle(), SIGUSR1);
            std::this_thread::sleep_for(20us);
        }
    });
    pester.join();
    first.join();
    second.join();

    EXPECT_EQ(failures, 0);
    const std::vector<std::string> lines = received.waitFor(2 * perThread);
    ASSERT_EQ(lines.size(), 2u * perThread);
    const std::regex whole(R"(command @(\d+) \{ X = '(t\dr\d+;)\2{7999}' \};)");
    for (const std::string& line : lines) {
        EXPECT_TRUE(std::regex_match(line, whole)) << line.substr(0, 80);
    }
}

TEST(ZelConnectorImp, HungUpPeerLeavesItsThreadAsleep) {
    ListeningLink link("");
    ASSERT_TRUE(link.peer.write("scenarioStatus @1 DA_READY;\n"));
    ASSERT_EQ(link.collector.waitFor(1).size(), 1u);
    link.peer.close();
    std::this_thread::sleep_for(100ms);
    const double before = processCpuSeconds();
    std::this_thread::sleep_for(300ms);
    // A thread spinning on the dead socket would burn the whole 300 ms.
    EXPECT_LT(processCpuSeconds() - before, 0.1);
}

TEST(ZelConnectorImp, SendOnAClosedStreamFailsWithoutKillingTheSender) {
    RawSocket listener;
    listener.bind(0);
    listener.listen();
    RecordCollector collector;
    LinkConnector connector(&collector);
    connector.dial(listener.port());
    RawSocket(listener.accept()).close();

    const Zel::ScenarioStatusData status(Zel::ScenarioStatusData::DA_READY);
    bool sent = true;
    for (int i = 0; i < 100 && sent; ++i) {
        sent = connector.sendMessage(&status);
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_FALSE(sent);

    // Shut for writing here, the socket still polls writable: the send
    // itself must fail quietly.
    RecordCollector other;
    LinkConnector shut(&other);
    shut.dial(listener.port());
    RawSocket peer(listener.accept());
    ::shutdown(shut.socket(), SHUT_WR);
    EXPECT_FALSE(shut.sendMessage(&status));
}

TEST(ZelConnectorImp, DestroyingWithAListenerThatNeverGotAPeerIsPrompt) {
    RecordCollector collector;
    auto connector = std::make_unique<LinkConnector>(&collector, "link");
    connector->listen(RawSocket::freePort());
    testing::internal::CaptureStdout();
    auto destroyed = std::async(std::launch::async, [&] { connector.reset(); });
    ASSERT_EQ(destroyed.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("link: Couldn't accept connection. Socket: ", 0), 0u);
}

TEST(ZelConnectorImp, ListensOnLoopbackOnly) {
    RecordCollector collector;
    LinkConnector connector(&collector);
    const int port = RawSocket::freePort();
    connector.listen(port);
    EXPECT_EQ(listeningAddresses(port), std::vector<std::string>{"0100007F"});
}

// The records queued behind the one the callback refused come with the next
// chunk, ahead of it, whatever the callback threw.
TEST(ZelConnectorImp, RecordsAfterARefusedOneWaitForTheNextChunk) {
    struct Case {
        std::function<void()> refuse;
        std::string report;
    };
    const std::vector<Case> cases = {
        {[] { throw Zel::ZelException("refused"); }, "refused\n"},
        {[] { throw std::runtime_error("refused at runtime"); }, "refused at runtime\n"},
        {[] { throw 42; }, "unknown exception\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        RefusingCollector collector(c.refuse);
        LinkConnector connector(&collector);
        const int port = RawSocket::freePort();
        connector.listen(port);
        RawSocket peer;
        peer.connect(port);
        testing::internal::CaptureStdout();
        ASSERT_TRUE(peer.write("scenarioStatus @1 DA_READY;\nscenarioStatus @2 DA_READY;\n"
                               "scenarioStatus @3 DA_READY;\n"));
        ASSERT_EQ(collector.waitFor(1).size(), 1u);
        std::this_thread::sleep_for(100ms);
        EXPECT_EQ(collector.lines().size(), 1u);
        ASSERT_TRUE(peer.write("scenarioStatus @4 SR_READY;\n"));
        EXPECT_EQ(collector.waitFor(3),
                  (std::vector<std::string>{"scenarioStatus @1 DA_READY;", "scenarioStatus @3 DA_READY;",
                                            "scenarioStatus @4 SR_READY;"}));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.report);
    }
}

// A string that ends in a backslash and a quote that never closes must not
// hold back what follows: the first line arrives as written, the second as
// an error record holding what was sent, and the link goes on.
TEST(ZelConnectorImp, BackslashEndedStringAndStrayQuoteLetLaterRecordsThrough) {
    struct Case {
        std::string first;
        std::vector<std::string> delivered; // patterns
    };
    const std::vector<Case> cases = {
        {"sensors @1 { p = 'C:\\' };\n",
         {R"(sensors @1 <DA> \{ p = 'C:\\' \};)", "scenarioStatus @2 <DA> DA_TERMINATED;"}},
        {"command @1 X = 'abc;\n",
         {R"(error @\d+ 'string stream:1\.16: syntax error, unexpected \$undefined, expecting integer or )"
          R"(double or string or Boolean\. Attempting to parse: command @1 X = \\'abc;\n)"
          R"(scenarioStatus @2 DA_TERMINATED;';)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        ListeningLink link("DA");
        testing::internal::CaptureStdout();
        ASSERT_TRUE(link.peer.write(c.first));
        std::this_thread::sleep_for(20ms);
        ASSERT_TRUE(link.peer.write("scenarioStatus @2 DA_TERMINATED;\n"));
        const std::vector<std::string> lines = link.collector.waitFor(c.delivered.size());
        if (lines.size() == c.delivered.size()) {
            ASSERT_TRUE(link.peer.write("scenarioStatus @3 SR_READY;\n"));
        }
        const std::vector<std::string> later = link.collector.waitFor(c.delivered.size() + 1);
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(later.size(), c.delivered.size() + 1);
        for (std::size_t i = 0; i < c.delivered.size(); ++i) {
            EXPECT_TRUE(std::regex_match(later[i], std::regex(c.delivered[i]))) << later[i];
        }
        EXPECT_EQ(later.back(), "scenarioStatus @3 <DA> SR_READY;");
    }
}

// The peer resets the connection while the receiver is still busy with its
// first record: what it sent before the reset is still delivered.
TEST(ZelConnectorImp, RecordsSentBeforeAResetAreDelivered) {
    GatedCollector collector;
    LinkConnector connector(&collector);
    const int port = RawSocket::freePort();
    connector.listen(port);
    RawSocket peer;
    peer.connect(port);
    ASSERT_TRUE(peer.write("scenarioStatus @1 DA_READY;\n"));
    ASSERT_TRUE(collector.awaitEntered());
    ASSERT_TRUE(peer.write("sensors @2 { a = 1 };\nscenarioStatus @3 DA_TERMINATED;\n"));
    const linger reset{1, 0};
    ::setsockopt(peer.fd(), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    peer.close();
    std::this_thread::sleep_for(100ms);
    collector.open();
    EXPECT_EQ(collector.waitFor(3), (std::vector<std::string>{"scenarioStatus @1 DA_READY;", "sensors @2 { a = 1 };",
                                                              "scenarioStatus @3 DA_TERMINATED;"}));
}

TEST(ZelConnectorImp, ConnectionWithoutCallbackSendsAndClosesWithTheConnector) {
    RawSocket listener;
    listener.bind(0);
    listener.listen();
    auto connector = std::make_unique<LinkConnector>(nullptr);
    connector->dial(listener.port());
    RawSocket peer(listener.accept());
    const Zel::ScenarioStatusData status(1, Zel::ScenarioStatusData::DA_READY);
    EXPECT_TRUE(connector->sendMessage(&status));
    connector.reset();

    bool closed = false;
    EXPECT_EQ(readUntilClosed(peer.fd(), closed), "scenarioStatus @1 DA_READY;\n");
    EXPECT_TRUE(closed) << "the connection stayed open";
}

// The second link's thread closes its socket when the connector stops, while
// the first link's thread may just have sent on it: the close must come after
// that send, never under it (a thread sanitizer reports the race otherwise).
TEST(ZelConnectorImp, RecordForwardedToAnotherLinkArrivesBeforeThatLinkCloses) {
    Forwarder forwarder;
    auto relay = std::make_unique<RelayConnector>(&forwarder);
    std::atomic<bool> forwarded{false};
    forwarder.forward = [&forwarded, connector = relay.get()](const Zel::ZelData* record) {
        forwarded = connector->sendMessage(record);
    };
    const int inPort = RawSocket::freePort();
    const int outPort = RawSocket::freePort();
    relay->listen(inPort, outPort);
    RawSocket in;
    RawSocket out;
    in.connect(inPort);
    out.connect(outPort);
    ASSERT_TRUE(relay->awaitPeers());

    ASSERT_TRUE(in.write("scenarioStatus @1 DA_READY;\n"));
    // Only polled, not read: a read here would order the send before the stop.
    pollfd entry{out.fd(), POLLIN, 0};
    ASSERT_EQ(::poll(&entry, 1, 10000), 1);
    relay.reset();

    bool closed = false;
    EXPECT_EQ(readUntilClosed(out.fd(), closed), "scenarioStatus @1 DA_READY;\n");
    EXPECT_TRUE(closed) << "the forwarding link stayed open";
    EXPECT_TRUE(forwarded);
}

// A peer that stops reading leaves a sender blocked in the kernel with the
// socket's send lock held; stopping must still close the socket, failing that
// send, instead of waiting for the peer.
TEST(ZelConnectorImp, StoppingFailsASendBlockedOnAPeerThatDoesNotRead) {
    RawSocket listener;
    const int small = 4096;
    ::setsockopt(listener.fd(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    listener.bind(0);
    listener.listen();
    RecordCollector collector;
    LinkConnector connector(&collector);
    connector.dial(listener.port());
    ::setsockopt(connector.socket(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    // Far more than both buffers hold: its send cannot end while the peer does not read.
    Zel::StringValue value(std::string(1000000, 'x'));
    const Zel::CommandData record(1, "X", &value);
    std::atomic<int> sent{0};
    auto sender = std::async(std::launch::async, [&] {
        while (connector.sendMessage(&record)) {
            ++sent;
        }
    });
    RawSocket peer(listener.accept());
    pollfd entry{peer.fd(), POLLIN, 0};
    ASSERT_EQ(::poll(&entry, 1, 10000), 1) << "the send never began";

    auto stopped = std::async(std::launch::async, [&] { connector.stop(); });
    const bool prompt = stopped.wait_for(10s) == std::future_status::ready;
    peer.close(); // frees a send, and so the stop, that stayed blocked
    EXPECT_TRUE(prompt) << "stopping waited for the peer to read";
    EXPECT_EQ(sender.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(sent, 0);
}

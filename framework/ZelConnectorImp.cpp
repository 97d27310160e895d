#include "ZelConnectorImp.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <exception>
#include <iostream>
#include <new>
#include <sstream>
#include <system_error>

#include "ErrorData.h"
#include "MessageDriver.h"
#include "ZelCallback.h"
#include "ZelConfig.h"
#include "ZelConnectorFramer.h"
#include "ZelData.h"
#include "ZelException.h"

namespace Zel {

namespace {

const int kBufferSize = 4096;
const int kPollMillis = 50;
// A string left open holds back the ';' after it until the peer has been
// quiet this long, or at most the longer time while text keeps coming; the
// text is then read as the reader would read it if nothing more came.
// Writers send a record in one go, so a closing quote still to come arrives
// well within either.
const std::chrono::milliseconds kSettleWhenQuiet(500);
const std::chrono::milliseconds kSettleAtMost(5000);

// How long a peer may take no byte of a record it is being sent before it is
// taken to have stopped reading.
const int kSendStallMillis = 5000;

// The number of bytes sent: all of them, or fewer when the peer went away or
// stopped reading.
std::size_t sendAll(int socket, const std::string& text) {
    std::size_t sent = 0;
    while (sent < text.size()) {
        const ssize_t n = ::send(socket, text.data() + sent, text.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd entry{socket, POLLOUT, 0};
            const int ready = ::poll(&entry, 1, kSendStallMillis);
            if ((ready < 0 && errno == EINTR) || (ready > 0 && (entry.revents & POLLOUT) != 0)) {
                continue;
            }
        }
        break;
    }
    return sent;
}

std::string textOf(const ZelData* record) {
    std::ostringstream text;
    record->put(text);
    return text.str();
}

// Peers live on this host; listening on loopback only keeps other hosts from
// injecting records into a run.
sockaddr_in loopbackAddress(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

} // namespace

int initSock() { return 0; }

bool recvBufferTooSmall() { return false; }

// A non-empty log name prefixes every line this connector writes to the
// standard output, to tell connectors of one process apart.
ZelConnectorImp::ZelConnectorImp(ZelCallback* callback, const std::string& logName)
    : m_callback(callback), m_logName(logName) {
    initSock();
}

ZelConnectorImp::~ZelConnectorImp() { stopThreads(); }

void ZelConnectorImp::stopThreads() {
    m_stop.set();
    while (!m_threads.empty()) {
        m_threads.back().join();
        m_threads.pop_back();
    }
}

std::atomic<int>& ZelConnectorImp::addSocketSlot() { return m_slots.emplace_back(-1); }

int ZelConnectorImp::configuredPort(const std::string& key) { return ZelConfig::getInstance()->getInt(key); }

bool ZelConnectorImp::transmitIfConnected(const std::atomic<int>& slot, const ZelData* record) {
    return slot.load() > 0 ? transmit(slot, record) : true;
}

void ZelConnectorImp::log(const std::string& text) {
    std::ostringstream line;
    if (!m_logName.empty()) {
        line << m_logName << ": ";
    }
    line << text;
    std::cout << line.str() << std::flush;
}

bool ZelConnectorImp::socketReadReady(int socket) {
    pollfd entry{socket, POLLIN | POLLPRI, 0};
    if (::poll(&entry, 1, kPollMillis) <= 0) {
        return true;
    }
    return (entry.revents & (POLLERR | POLLHUP | POLLNVAL)) == 0;
}

bool ZelConnectorImp::socketWriteReady(int socket) { return writableWithin(socket, kPollMillis); }

bool ZelConnectorImp::writableWithin(int socket, int millis) {
    pollfd entry{socket, POLLOUT, 0};
    const int ready = ::poll(&entry, 1, millis);
    if (ready < 0) {
        return true;
    }
    if (ready == 0 || (entry.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
        return false;
    }
    return (entry.revents & POLLOUT) != 0;
}

void ZelConnectorImp::closeSocket(int socket) {
    ::shutdown(socket, SHUT_WR);
    ::close(socket);
}

ZelConnectorImp::SendState& ZelConnectorImp::sendState(int socket) {
    std::lock_guard<std::mutex> guard(m_sendStatesGuard);
    return m_sendStates[socket];
}

// The record goes out whole or not at all as far as this side can tell: one
// socket's sends are serialised, a signal does not cut a record short, and a
// vanished peer yields false instead of SIGPIPE. A socket given without its
// slot is sent on as if a slot held it.
bool ZelConnectorImp::transmit(int socket, const ZelData* record) {
    const std::atomic<int> slot(socket);
    return transmit(slot, record);
}

// The slot is read again under the send lock, under which closeSlot closes
// the socket: a record never goes to a closed descriptor, nor to another
// connection that was given its number since.
bool ZelConnectorImp::transmit(const std::atomic<int>& slot, const ZelData* record) {
    const int socket = slot.load();
    if (socket < 0) {
        return false;
    }
    const std::string text = textOf(record);
    SendState& state = sendState(socket);
    std::lock_guard<std::mutex> lock(state.lock);
    return slot.load() == socket && sendLocked(socket, state, text);
}

bool ZelConnectorImp::sendLocked(int socket, SendState& state, const std::string& text) {
    if (state.broken || !writableWithin(socket, state.stalled ? 0 : kPollMillis)) {
        state.stalled = true;
        return false;
    }
    const std::size_t sent = sendAll(socket, text);
    state.stalled = sent == 0;
    state.broken = sent > 0 && sent < text.size();
    return sent == text.size();
}

// Shutting down first wakes a sender waiting for room at a peer that does not
// read, so that the send lock comes free for the close. The socket's number
// may go to another connection later, which starts with a clean state.
void ZelConnectorImp::closeSlot(std::atomic<int>& slot, int socket) {
    slot.store(-1);
    ::shutdown(socket, SHUT_WR);
    SendState& state = sendState(socket);
    std::lock_guard<std::mutex> lock(state.lock);
    closeSocket(socket);
    state.stalled = false;
    state.broken = false;
}

int ZelConnectorImp::connect(std::string host, int port, std::atomic<int>* socketSlot) {
    return connect(std::string(), host, port, socketSlot);
}

int ZelConnectorImp::connect(std::string name, std::string host, int port, std::atomic<int>* socketSlot) {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    if (socket < 0) {
        throw ZelException("Couldn't create socket.");
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0) {
        ::close(socket);
        std::cout << "Couldn't find hostname. " << service << std::endl;
        throw ZelException("Couldn't find hostname.");
    }
    const int result = ::connect(socket, found->ai_addr, found->ai_addrlen);
    ::freeaddrinfo(found);
    if (result != 0) {
        ::close(socket);
        throw ZelException("Couldn't connect on port " + service);
    }
    socketSlot->store(socket);
    auto arg = std::make_unique<ThreadArg>(ThreadArg{m_callback, name, socketSlot, socket});
    try {
        startThread(std::move(arg), false);
    } catch (const std::system_error&) {
        closeSlot(*socketSlot, socket);
        throw ZelException("Couldn't create recvThread.");
    }
    return socket;
}

void ZelConnectorImp::acceptConnection(int port, std::atomic<int>* socketSlot) {
    acceptConnection(std::string(), port, socketSlot);
}

// The listener is handed to its accept thread, which closes it once its one
// peer has connected or the connector stops.
void ZelConnectorImp::acceptConnection(std::string name, int port, std::atomic<int>* socketSlot) {
    const std::string portText = std::to_string(port);
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listener < 0) {
        throw ZelException("Couldn't connect on port " + portText);
    }
    auto fail = [listener](const std::string& message) {
        ::close(listener);
        throw ZelException(message);
    };
    const int reuse = 1;
    if (::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse) != 0) {
        fail("Couldn't set bind socket options. Socket: " + std::to_string(listener));
    }
    const sockaddr_in address = loopbackAddress(port);
    if (::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        fail("Couldn't bind on port " + portText);
    }
    // Non-blocking, so that the accept thread never sits in accept() and the
    // destructor returns promptly when no peer ever comes.
    if (::listen(listener, 128) != 0 || ::fcntl(listener, F_SETFL, O_NONBLOCK) != 0) {
        fail("Couldn't listen on port " + portText);
    }
    auto arg = std::make_unique<ThreadArg>(ThreadArg{m_callback, name, socketSlot, listener});
    try {
        startThread(std::move(arg), true);
    } catch (const std::system_error&) {
        fail("Unable to create recvThread.");
    }
}

// The argument goes with the thread: should the thread not start, it is
// freed with the thread's function.
void ZelConnectorImp::startThread(std::unique_ptr<ThreadArg> arg, bool accepting) {
    m_threads.emplace_back([this, owned = std::move(arg), accepting]() mutable {
        if (accepting) {
            acceptAndReceive(std::move(owned));
        } else {
            receive(std::move(owned));
        }
    });
}

void ZelConnectorImp::acceptAndReceive(std::unique_ptr<ThreadArg> arg) {
    if (arg->callback == nullptr) {
        ::close(arg->socket);
        return;
    }
    const int listener = arg->socket;
    const int peer = waitForPeer(listener);
    ::close(listener);
    if (peer < 0) {
        log("Couldn't accept connection. Socket: " + std::to_string(listener));
        return;
    }
    arg->socket = peer;
    arg->slot->store(peer);
    receive(std::move(arg));
}

// Only one peer is ever accepted per listener.
int ZelConnectorImp::waitForPeer(int listener) {
    while (!m_stop.isSet()) {
        if (!socketReadReady(listener)) {
            return -1;
        }
        if (m_stop.isSet()) {
            return -1;
        }
        const int peer = ::accept(listener, nullptr, nullptr);
        if (peer >= 0) {
            return peer;
        }
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR && errno != ECONNABORTED) {
            return -1;
        }
    }
    return -1;
}

void ZelConnectorImp::receive(std::unique_ptr<ThreadArg> arg) {
    const int socket = arg->socket;
    if (socket < 0) {
        return;
    }
    // Without a callback nothing is read, but the connection still serves
    // sends and is closed with the connector.
    if (arg->callback == nullptr) {
        m_stop.wait();
        closeSlot(*arg->slot, socket);
        return;
    }
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[kBufferSize]);
    const timeval timeout{0, 500};
    if (!buffer) {
        log("error allocating memory.\n");
    } else if (::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout) != 0) {
        log("receive() couldn't set socket options. Socket: " + std::to_string(socket) + "\n");
    } else {
        receiveLoop(*arg, buffer.get());
    }
    closeSlot(*arg->slot, socket);
}

// A peer that hangs up or resets may leave records behind: everything still
// readable is read before the thread goes to sleep until the connector stops.
void ZelConnectorImp::receiveLoop(const ThreadArg& arg, char* buffer) {
    MessageDriver driver;
    ZelConnectorFramer framer;
    auto unsettledSince = std::chrono::steady_clock::now();
    auto lastData = unsettledSince;
    while (!m_stop.isSet()) {
        const bool wasUnsettled = framer.unsettled();
        const bool hungUp = !socketReadReady(arg.socket);
        const ssize_t n = ::recv(arg.socket, buffer, kBufferSize, 0);
        const auto now = std::chrono::steady_clock::now();
        if (n > 0) {
            take(driver, framer.append(buffer, static_cast<std::size_t>(n)), arg);
            lastData = now;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n == 0 || hungUp || (errno != EAGAIN && errno != EWOULDBLOCK)) {
            take(driver, framer.settle(), arg);
            deliverQueued(driver, arg);
            m_stop.wait();
            return;
        }
        if (!wasUnsettled) {
            unsettledSince = now;
        } else if (framer.unsettled() &&
                   (now - lastData >= kSettleWhenQuiet || now - unsettledSince >= kSettleAtMost)) {
            take(driver, framer.settle(), arg);
        }
    }
}

void ZelConnectorImp::take(MessageDriver& driver, const std::string& chunk, const ThreadArg& arg) {
    if (!chunk.empty()) {
        parseChunk(driver, chunk, arg);
        deliverQueued(driver, arg);
    }
}

// A callback that throws while an error record is delivered is treated like
// one that throws for any other record: its message is written and the
// connection goes on.
void ZelConnectorImp::parseChunk(MessageDriver& driver, const std::string& chunk, const ThreadArg& arg) {
    std::lock_guard<std::mutex> lock(m_parseLock);
    try {
        driver.parseString(chunk, "string stream");
    } catch (const ZelException& e) {
        const std::string text = std::string(e.what()) + ". Attempting to parse: " + chunk;
        log(text);
        ErrorData error(ZelData::currentTime(), text);
        deliver(arg.callback, &error);
    }
}

void ZelConnectorImp::deliverQueued(MessageDriver& driver, const ThreadArg& arg) {
    while (driver.hasMessages()) {
        std::unique_ptr<ZelData> record(driver.getNextMessage());
        if (!arg.name.empty()) {
            record->source = arg.name;
        }
        if (!deliver(arg.callback, record.get())) {
            return;
        }
    }
}

// Whatever the callback throws is written like a ZelException's message and
// the connection goes on; an exception that carries no text is written as
// "unknown exception".
bool ZelConnectorImp::deliver(ZelCallback* callback, const ZelData* record) {
    try {
        callback->onDataReceived(record);
        return true;
    } catch (const ZelException& e) {
        log(std::string(e.what()) + "\n");
    } catch (const std::exception& e) {
        log(std::string(e.what()) + "\n");
    } catch (...) {
        log("unknown exception\n");
    }
    return false;
}

} // namespace Zel

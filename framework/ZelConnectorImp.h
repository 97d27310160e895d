#ifndef ZEL_ZELCONNECTORIMP_H
#define ZEL_ZELCONNECTORIMP_H

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ZelConnector.h"
#include "ZelConnectorStop.h"

namespace Zel {

class ZelCallback;
class MessageDriver;

int initSock();
bool recvBufferTooSmall();

// Sockets, threads and framing shared by the role connectors. Each
// connection has one thread that reads its text, parses it into records and
// hands them to the callback.
class ZelConnectorImp : public ZelConnector {
public:
    ZelConnectorImp(ZelCallback* callback, const std::string& logName);
    ~ZelConnectorImp() override;

    ZelConnectorImp(const ZelConnectorImp&) = delete;
    ZelConnectorImp& operator=(const ZelConnectorImp&) = delete;

    virtual void acceptConnection(std::string name, int port, std::atomic<int>* socketSlot);
    virtual void acceptConnection(int port, std::atomic<int>* socketSlot);
    virtual int connect(std::string name, std::string host, int port, std::atomic<int>* socketSlot);
    virtual int connect(std::string host, int port, std::atomic<int>* socketSlot);
    virtual bool transmit(int socket, const ZelData* record);

    static bool socketReadReady(int socket);
    static bool socketWriteReady(int socket);
    static void closeSocket(int socket);

protected:
    // A new socket slot of a role connector, -1 until its peer is connected.
    // The connector owns the slots so that they outlive every thread.
    std::atomic<int>& addSocketSlot();
    static int configuredPort(const std::string& key);
    // Sends on the slot's socket; false when the slot holds none.
    bool transmit(const std::atomic<int>& slot, const ZelData* record);
    // Sends on the slot's socket when a peer is there (descriptor above 0);
    // true when nothing was sent.
    bool transmitIfConnected(const std::atomic<int>& slot, const ZelData* record);
    // Stops and joins every thread; role destructors call it first so that no
    // thread runs while their part of the object is torn down.
    void stopThreads();

private:
    struct ThreadArg {
        ZelCallback* callback;
        std::string name;
        std::atomic<int>* slot;
        int socket;
    };

    void startThread(std::unique_ptr<ThreadArg> arg, bool accepting);
    void acceptAndReceive(std::unique_ptr<ThreadArg> arg);
    int waitForPeer(int listener);
    void receive(std::unique_ptr<ThreadArg> arg);
    void receiveLoop(const ThreadArg& arg, char* buffer);
    void take(MessageDriver& driver, const std::string& chunk, const ThreadArg& arg);
    void parseChunk(MessageDriver& driver, const std::string& chunk, const ThreadArg& arg);
    void deliverQueued(MessageDriver& driver, const ThreadArg& arg);
    bool deliver(ZelCallback* callback, const ZelData* record);
    // What the sends on one socket share, under its lock. A peer found
    // without room for a record is stalled: later sends do not wait for room,
    // so that a peer that stops reading cannot slow down the records of the
    // others. A record cut short leaves the socket broken: what followed would
    // not read. closeSlot closes the socket under the same lock.
    struct SendState {
        std::mutex lock;
        bool stalled = false;
        bool broken = false;
    };
    SendState& sendState(int socket);
    bool sendLocked(int socket, SendState& state, const std::string& text);
    static bool writableWithin(int socket, int millis);
    void closeSlot(std::atomic<int>& slot, int socket);
    void log(const std::string& text);

    std::vector<std::thread> m_threads;
    std::deque<std::atomic<int>> m_slots;
    ZelConnectorStop m_stop;
    ZelCallback* m_callback;
    std::string m_logName;
    std::mutex m_parseLock;
    std::mutex m_sendStatesGuard;
    std::map<int, SendState> m_sendStates;
};

} // namespace Zel

#endif

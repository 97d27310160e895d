#ifndef ZEL_MESSAGEDRIVER_H
#define ZEL_MESSAGEDRIVER_H

#include "MessageParser.tab.hh"
#include "ZelData.h"

#include <deque>
#include <istream>
#include <memory>
#include <mutex>
#include <string>

namespace Zel {

class MessageScanner;

// Reads records from text and queues them in input order. A syntax error
// throws; records completed before it stay queued.
class MessageDriver {
public:
    typedef void (*MessageHook)(ZelData*);

    MessageDriver();
    ~MessageDriver();
    MessageDriver(const MessageDriver&) = delete;
    MessageDriver& operator=(const MessageDriver&) = delete;

    bool parseStream(std::istream& in, const std::string& name);
    bool parseString(const std::string& text, const std::string& name);
    bool parseFile(const std::string& fileName);

    // The hook sees each record before it is queued; it must not free it.
    void setMessageHook(MessageHook hook) { m_hook = hook; }
    void gotMessage(ZelData* record);

    bool hasMessages() const { return !m_queue.empty(); }
    // The oldest queued record, now owned by the caller; null when none is left.
    ZelData* getNextMessage();

    [[noreturn]] void error(const location& where, const std::string& message);
    [[noreturn]] void error(const std::string& message);

private:
    friend class MessageParser;

    std::string m_streamName;
    std::deque<std::unique_ptr<ZelData>> m_queue;
    std::mutex m_queueMutex;
    MessageHook m_hook = nullptr;
    MessageScanner* m_scanner = nullptr;
};

} // namespace Zel

#endif

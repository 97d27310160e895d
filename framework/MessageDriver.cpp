/*
 * Runs one parse, with a scanner over the given stream and a parser that calls back into this
 * driver. The driver owns each finished record in a deque until a caller takes it. The scanner
 * lives only for the parse, so m_scanner is cleared on return and on exception alike. Errors
 * raised by the grammar become a ZelException, prefixed with the location when one is given.
 */
#include "MessageDriver.h"

#include "MessageScanner.h"
#include "ZelException.h"

#include <fstream>
#include <sstream>

namespace Zel {

MessageDriver::MessageDriver() = default;

MessageDriver::~MessageDriver() = default;

bool MessageDriver::parseStream(std::istream& in, const std::string& name) {
    // The name is stored in the driver because the scanner keeps only a pointer to it.
    m_streamName = name;
    MessageScanner scanner(&in);
    scanner.setStreamName(&m_streamName);
    m_scanner = &scanner;
    MessageParser parser(*this);
    int result;
    try {
        result = parser.parse();
    } catch (...) {
        m_scanner = nullptr;
        throw;
    }
    m_scanner = nullptr;
    // A parser result of zero means the whole input was accepted.
    return result == 0;
}

bool MessageDriver::parseString(const std::string& text, const std::string& name) {
    std::istringstream in(text);
    return parseStream(in, name);
}

bool MessageDriver::parseFile(const std::string& fileName) {
    std::ifstream in(fileName);
    if (!in) {
        throw ZelException("Error opening '" + fileName + "'.");
    }
    return parseStream(in, fileName);
}

void MessageDriver::gotMessage(ZelData* record) {
    // The record is owned at once, so it is freed even if the hook throws.
    std::unique_ptr<ZelData> owned(record);
    if (m_hook != nullptr) {
        m_hook(record);
    }
    std::lock_guard<std::mutex> lock(m_queueMutex);
    m_queue.push_back(std::move(owned));
}

ZelData* MessageDriver::getNextMessage() {
    if (m_queue.empty()) {
        return nullptr;
    }
    // Ownership is released before pop_front, so popping does not delete the record handed out.
    ZelData* record = m_queue.front().release();
    m_queue.pop_front();
    return record;
}

void MessageDriver::error(const location& where, const std::string& message) {
    std::ostringstream text;
    // The location is written in its own stream form, followed by ": " and the message.
    text << where << ": " << message;
    throw ZelException(text.str());
}

void MessageDriver::error(const std::string& message) { throw ZelException(message); }

} // namespace Zel

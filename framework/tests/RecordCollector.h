#ifndef ZEL_TESTS_RECORDCOLLECTOR_H
#define ZEL_TESTS_RECORDCOLLECTOR_H

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include <zel/ZelCallback.h>
#include <zel/ZelData.h>

namespace ZelTest {

// Keeps the text form (without its newline) of every record delivered.
class RecordCollector : public Zel::ZelCallback {
public:
    void processData(const Zel::ZelData* record) override {
        std::ostringstream text;
        record->put(text);
        std::string line = text.str();
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.push_back(line);
        m_arrived.notify_all();
    }

    // The lines so far, once there are at least count of them or 10 s passed.
    std::vector<std::string> waitFor(std::size_t count) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_arrived.wait_for(lock, std::chrono::seconds(10), [&] { return m_lines.size() >= count; });
        return m_lines;
    }

    std::vector<std::string> lines() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::vector<std::string> m_lines;
};

} // namespace ZelTest

#endif

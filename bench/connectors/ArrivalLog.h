#ifndef ZEL_BENCH_ARRIVALLOG_H
#define ZEL_BENCH_ARRIVALLOG_H

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

// Where a path's receiving end notes each record's sequence number and the
// moment it arrived. Records of one path arrive in order.
class ArrivalLog {
public:
    using Clock = std::chrono::steady_clock;

    void arrived(std::int64_t sequence) {
        const Clock::time_point now = Clock::now();
        std::lock_guard<std::mutex> lock(m_mutex);
        m_last = sequence;
        m_lastAt = now;
        m_changed.notify_all();
    }

    // The arrival time of the record, or none within 5 s (it was lost).
    bool await(std::int64_t sequence, Clock::time_point* at) {
        std::unique_lock<std::mutex> lock(m_mutex);
        const bool came = m_changed.wait_for(lock, std::chrono::seconds(5), [&] { return m_last >= sequence; });
        *at = m_lastAt;
        return came;
    }

    // The sequence number written in a record line as its "seq" reading.
    static std::int64_t sequenceIn(const char* line, std::size_t length) {
        const std::string text(line, length);
        const std::size_t at = text.find("seq = ");
        return at == std::string::npos ? -1 : std::stoll(text.substr(at + 6));
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::int64_t m_last = -1;
    Clock::time_point m_lastAt;
};

#endif

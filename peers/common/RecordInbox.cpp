/*
 * Hands records from the connection's callback thread to the main thread: processData stores a
 * clone in a mutex-guarded queue and wakes one waiter, and next takes the oldest.
 */
#include "peers/common/RecordInbox.h"

#include "peers/common/StopSignal.h"

namespace {

// How often a wait looks at the stop signal.
constexpr std::chrono::milliseconds STOP_POLL{50};

} // namespace

void RecordInbox::processData(const Zel::ZelData* record) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_records.emplace_back(record->clone());
    m_arrived.notify_one();
}

std::unique_ptr<Zel::ZelData> RecordInbox::next(Clock::time_point deadline) {
    std::unique_lock<std::mutex> lock(m_mutex);
    while (m_records.empty()) {
        const Clock::time_point now = Clock::now();
        if (now >= deadline || StopSignal::raised()) {
            return nullptr;
        }
        // Waits in 50 ms slices because the signal handler sets the stop flag without notifying
        // this condition variable.
        m_arrived.wait_until(lock, std::min(deadline, now + STOP_POLL));
    }
    std::unique_ptr<Zel::ZelData> record = std::move(m_records.front());
    m_records.pop_front();
    return record;
}

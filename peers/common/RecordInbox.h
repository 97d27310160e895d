#ifndef ZEL_PEERS_RECORDINBOX_H
#define ZEL_PEERS_RECORDINBOX_H

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

#include <zel/ZelCallback.h>
#include <zel/ZelData.h>

// Queues a copy of every received record for the process's main thread. The
// peers act and send only from that thread, so two sends never interleave
// their texts on one connection.
class RecordInbox : public Zel::ZelCallback {
public:
    using Clock = std::chrono::steady_clock;

    void processData(const Zel::ZelData* record) override;

    // The oldest record not yet taken, or null when none came before the
    // deadline or a stop signal arrived.
    std::unique_ptr<Zel::ZelData> next(Clock::time_point deadline);

private:
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::deque<std::unique_ptr<Zel::ZelData>> m_records;
};

#endif

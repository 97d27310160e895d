/*
 * Finds or creates the System V shared segment keyed by the profiler library's path, and zeroes or
 * reads its 64-bit counter. Each access attaches and then detaches right after.
 */
#include "peers/da/HeapPeakSegment.h"

#include <sys/ipc.h>
#include <sys/shm.h>

namespace {

std::optional<int> segmentOf(const std::string& home, int flags) {
    // ftok needs the file to exist, so a missing library gives -1 and no segment.
    const key_t key = ftok(HeapPeakSegment::libraryPath(home).c_str(), 0);
    if (key == -1) {
        return std::nullopt;
    }
    // prepare passes IPC_CREAT to create the segment if needed. find passes 0 and gets nothing
    // unless the segment already exists.
    const int id = shmget(key, sizeof(std::int64_t), 0644 | flags);
    return id < 0 ? std::nullopt : std::optional<int>(id);
}

// Null when the segment cannot be attached.
std::int64_t* attach(int id) {
    void* address = shmat(id, nullptr, 0);
    return address == reinterpret_cast<void*>(-1) ? nullptr : static_cast<std::int64_t*>(address);
}

} // namespace

std::string HeapPeakSegment::libraryPath(const std::string& home) { return home + "/Lib/libzelMemProf.so"; }

std::optional<HeapPeakSegment> HeapPeakSegment::prepare(const std::string& home) {
    const std::optional<int> id = segmentOf(home, IPC_CREAT);
    std::int64_t* counter = id ? attach(*id) : nullptr;
    if (counter == nullptr) {
        return std::nullopt;
    }
    *counter = 0;
    shmdt(counter);
    return HeapPeakSegment(*id);
}

std::optional<HeapPeakSegment> HeapPeakSegment::find(const std::string& home) {
    const std::optional<int> id = segmentOf(home, 0);
    return id ? std::optional<HeapPeakSegment>(HeapPeakSegment(*id)) : std::nullopt;
}

std::uint64_t HeapPeakSegment::peakBytes() const {
    const std::int64_t* counter = attach(m_id);
    if (counter == nullptr) {
        return 0;
    }
    const std::int64_t peak = *counter;
    shmdt(counter);
    // A counter at or below zero reads as 0, as does a failed attach.
    return peak > 0 ? static_cast<std::uint64_t>(peak) : 0;
}

void HeapPeakSegment::remove() const { shmctl(m_id, IPC_RMID, nullptr); }

#ifndef ZEL_PEERS_HEAPPEAKSEGMENT_H
#define ZEL_PEERS_HEAPPEAKSEGMENT_H

#include <cstdint>
#include <optional>
#include <string>

// The reader's side of the memory profiler's shared segment: the 8-byte
// counter keyed by the profiler library's own path under the framework home,
// into which the preloaded library adds each rise of the process's peak heap.
class HeapPeakSegment {
public:
    // The profiler library's path under a framework home.
    static std::string libraryPath(const std::string& home);

    // Creates the segment, or takes the existing one, and zeroes its counter;
    // null when the library file is missing or the segment cannot be had.
    static std::optional<HeapPeakSegment> prepare(const std::string& home);
    // The segment a reader prepared before this process started.
    static std::optional<HeapPeakSegment> find(const std::string& home);

    std::uint64_t peakBytes() const;
    // The segment goes once its last user detaches.
    void remove() const;

private:
    explicit HeapPeakSegment(int id) : m_id(id) {}

    int m_id;
};

#endif

// Preloaded into a process, this library publishes the process's peak heap
// use: the counter of a shared memory segment, prepared and zeroed by the
// reader, grows by each rise of the peak. Its own file,
// ZEL_HOME/Lib/libzelMemProf.so, is the key of that segment.
//
// This C library has no allocation hooks, so the library defines malloc
// itself and hands every request to the C library's allocator, whose
// statistics it reads. Whatever goes wrong, the allocation itself proceeds.

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>

extern "C" void* __libc_malloc(size_t size);

namespace {

const char LIBRARY_PATH[] = "/Lib/libzelMemProf.so";

// The counter, attached once when the segment is found: until then, and for
// good when there is none, allocation is plain.
std::atomic<int64_t*> counter{nullptr};
// Held by the one thread updating the counter; another thread allocating at
// that moment skips its measurement instead of waiting, so a lock is never
// left held in a forked child and nothing here can wait on itself.
std::atomic<bool> measuring{false};
int64_t oldMemUse = 0;
// The heap use measured last, and the most it can have grown since: the sizes
// allocated since then with each block's overhead. Measuring walks the
// allocator's bins, so it is left out while that sum stays below the peak:
// the profiled program's CPU time is then its own.
int64_t lastUse = 0;
std::atomic<int64_t> allocatedSince{0};

// A heap block's header and alignment, or a mapped block's page rounding.
int64_t mostUseOf(size_t size) { return static_cast<int64_t>(size) + (size >= 4096 ? 4096 + 32 : 32); }

int64_t currentUse() {
    const struct mallinfo2 statistics = mallinfo2();
    return static_cast<int64_t>(statistics.uordblks + statistics.hblkhd);
}

void publishPeak(int64_t* peak) {
    if (lastUse + allocatedSince.load(std::memory_order_relaxed) <= oldMemUse) {
        return;
    }
    allocatedSince.store(0, std::memory_order_relaxed);
    lastUse = currentUse();
    if (lastUse <= oldMemUse) {
        return;
    }
    __atomic_add_fetch(peak, lastUse - oldMemUse, __ATOMIC_RELAXED);
    oldMemUse = lastUse;
}

// Runs before the program's own code, once the C library is ready; earlier
// allocations (the loader's, other libraries' start-up) stay plain but are
// still part of the heap that later measurements see.
__attribute__((constructor)) void ZelInitHook() {
    const char* home = getenv("ZEL_HOME");
    if (home == nullptr || *home == '\0') {
        return;
    }
    char path[4096];
    const size_t homeLength = strlen(home);
    if (homeLength + sizeof LIBRARY_PATH > sizeof path) {
        return;
    }
    memcpy(path, home, homeLength);
    memcpy(path + homeLength, LIBRARY_PATH, sizeof LIBRARY_PATH);
    const key_t key = ftok(path, 0);
    if (key == -1) {
        return;
    }
    const int id = shmget(key, sizeof(int64_t), 0644);
    if (id == -1) {
        return;
    }
    void* segment = shmat(id, nullptr, 0);
    if (segment != reinterpret_cast<void*>(-1)) {
        counter.store(static_cast<int64_t*>(segment), std::memory_order_release);
    }
}

void* ZelMallocHook(size_t size) {
    void* block = __libc_malloc(size);
    int64_t* peak = counter.load(std::memory_order_acquire);
    if (peak == nullptr) {
        return block;
    }
    allocatedSince.fetch_add(mostUseOf(size), std::memory_order_relaxed);
    if (!measuring.exchange(true, std::memory_order_acquire)) {
        publishPeak(peak);
        measuring.store(false, std::memory_order_release);
    }
    return block;
}

} // namespace

extern "C" __attribute__((visibility("default"))) void* malloc(size_t size) noexcept { return ZelMallocHook(size); }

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

// -1 until the segment is found: until then, and for good when there is
// none, allocation is plain.
std::atomic<int> segmentId{-1};
// Held by the one thread updating the counter; another thread allocating at
// that moment skips its measurement instead of waiting, so a lock is never
// left held in a forked child and nothing here can wait on itself.
std::atomic<bool> measuring{false};
int64_t oldMemUse = 0;

int64_t currentUse() {
    const struct mallinfo2 statistics = mallinfo2();
    return static_cast<int64_t>(statistics.uordblks + statistics.hblkhd);
}

void publishPeak() {
    const int64_t use = currentUse();
    if (use <= oldMemUse) {
        return;
    }
    void* segment = shmat(segmentId.load(std::memory_order_relaxed), nullptr, 0);
    if (segment == reinterpret_cast<void*>(-1)) {
        return;
    }
    *static_cast<int64_t*>(segment) += use - oldMemUse;
    shmdt(segment);
    oldMemUse = use;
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
    segmentId.store(shmget(key, sizeof(int64_t), 0644), std::memory_order_relaxed);
}

void* ZelMallocHook(size_t size) {
    void* block = __libc_malloc(size);
    if (segmentId.load(std::memory_order_relaxed) >= 0 && !measuring.exchange(true, std::memory_order_acquire)) {
        publishPeak();
        measuring.store(false, std::memory_order_release);
    }
    return block;
}

} // namespace

extern "C" __attribute__((visibility("default"))) void* malloc(size_t size) noexcept { return ZelMallocHook(size); }

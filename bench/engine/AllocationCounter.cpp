/*
 * Replaces the global operator new and delete so that each allocation through them adds one to a
 * count and its size to a byte total. The deletes free without counting, and the array forms
 * forward to the single forms.
 */
#include "bench/engine/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {
std::size_t g_allocations = 0;
std::size_t g_allocatedBytes = 0;
} // namespace

std::size_t allocationCount() { return g_allocations; }
std::size_t allocatedBytes() { return g_allocatedBytes; }

void* operator new(std::size_t size) {
    ++g_allocations;
    g_allocatedBytes += size;
    // malloc(0) may return null, which would look like failure here, so a zero-byte request asks
    // for one byte.
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

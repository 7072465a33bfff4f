/*
 * Replaces the global operator new and delete with malloc and free, and counts each allocation,
 * from any thread, made between the start and stop calls.
 */
#include "alloc_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};

void* allocate(std::size_t n) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like exhausted memory, so a request for 0 bytes
    // asks for 1.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace

namespace engine::gl_test {
void start_counting_allocations() {
    // Zeroed before counting goes on; the other way round could wipe out an allocation already
    // counted.
    g_allocations = 0;
    g_counting = true;
}
long stop_counting_allocations() {
    g_counting = false;
    return g_allocations.load();
}
}  // namespace engine::gl_test

// The replacements pair malloc with free by design.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

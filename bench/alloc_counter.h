/*
 * The forms of new funnel into bench_allocate, which raises two global atomic counters and then
 * asks the C library for memory. The throwing forms pass through bench_allocate_or_throw, while
 * the nothrow ones hand its null back. Nothing here resets the counters, so a measurement reads
 * them before and after a stretch of work and subtracts.
 */
#pragma once
// Counts heap allocations of the whole program (include in one file only).
// Every form of new and delete is replaced, each pairing with std::free.
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

// The replacements below pair malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

inline std::atomic<long> g_allocations{0};
inline std::atomic<long> g_allocated_bytes{0};  // asked for, frees not taken off

// Counts before trying, so a failed request counts too. The default alignment of 0 takes the
// malloc branch.
inline void* bench_allocate(std::size_t n, std::size_t alignment = 0) noexcept {
    ++g_allocations;
    g_allocated_bytes += static_cast<long>(n);
    // malloc(0) may return null, which the throwing forms would take for exhaustion; the byte
    // total has already added 0.
    if (n == 0) n = 1;
    // malloc's own alignment suffices up to this limit: where it is 16, a request for 64 goes on
    // to posix_memalign.
    if (alignment <= alignof(std::max_align_t)) return std::malloc(n);
    void* p = nullptr;
    // Failure shows in the return code, not in p, hence the explicit null.
    return ::posix_memalign(&p, alignment < sizeof(void*) ? sizeof(void*) : alignment, n) == 0 ? p : nullptr;
}

inline void* bench_allocate_or_throw(std::size_t n, std::size_t alignment = 0) {
    if (void* p = bench_allocate(n, alignment)) return p;
    throw std::bad_alloc();
}

void* operator new(std::size_t n) { return bench_allocate_or_throw(n); }
void* operator new[](std::size_t n) { return bench_allocate_or_throw(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return bench_allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return bench_allocate(n); }
void* operator new(std::size_t n, std::align_val_t a) { return bench_allocate_or_throw(n, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t n, std::align_val_t a) { return bench_allocate_or_throw(n, static_cast<std::size_t>(a)); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return bench_allocate(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return bench_allocate(n, static_cast<std::size_t>(a));
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
// Called when a constructor throws inside a nothrow new expression.
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
// free also takes posix_memalign's blocks, so the alignment can be ignored.
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

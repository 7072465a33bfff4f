/*
 * Replaces the global allocation operators so that allocations between start and stop can be
 * counted. Each operator new ends in allocate(), the nothrow forms directly and the others through
 * allocate_or_throw(), which turns a null result into std::bad_alloc. Memory comes from malloc or
 * posix_memalign, and std::free accepts both, so the deletes need neither the size nor the
 * alignment they are given.
 */
#include "support/alloc_counter.h"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

bool g_counting = false;  // the tests run on one thread
long g_count = 0;

// Returns null on failure and leaves throwing to the caller. An alignment of 0 means no special
// request. The request is counted before it is tried, so a failed one counts too.
void* allocate(std::size_t n, std::size_t alignment = 0) {
    if (g_counting) ++g_count;
    // malloc(0) may return null, which allocate_or_throw would mistake for running out of memory.
    if (n == 0) n = 1;
    // malloc already aligns for max_align_t; where that is 16, a request for 64 goes on to
    // posix_memalign.
    if (alignment <= alignof(std::max_align_t)) return std::malloc(n);
    void* p = nullptr;
    // posix_memalign reports failure through its return value, so p is used only when that is 0.
    return ::posix_memalign(&p, alignment < sizeof(void*) ? sizeof(void*) : alignment, n) == 0 ? p : nullptr;
}

void* allocate_or_throw(std::size_t n, std::size_t alignment = 0) {
    if (void* p = allocate(n, alignment)) return p;
    throw std::bad_alloc();
}

}  // namespace

namespace testing_support {

void start_counting_allocations() {
    // Starting again discards the earlier count.
    g_count = 0;
    g_counting = true;
}

long stop_counting_allocations() {
    g_counting = false;
    return g_count;
}

}  // namespace testing_support

// Every form is replaced, and every one pairs with std::free: a form left to
// the library (nothrow, aligned) would be freed here by a delete it does not
// match, which the address sanitizer reports.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
using std::align_val_t;
using std::nothrow_t;
using std::size_t;
void* operator new(size_t n) { return allocate_or_throw(n); }
void* operator new[](size_t n) { return allocate_or_throw(n); }
// The nothrow forms must hand back null: an exception leaving a noexcept function would end the
// program.
void* operator new(size_t n, const nothrow_t&) noexcept { return allocate(n); }
void* operator new[](size_t n, const nothrow_t&) noexcept { return allocate(n); }
void* operator new(size_t n, align_val_t a) { return allocate_or_throw(n, static_cast<size_t>(a)); }
void* operator new[](size_t n, align_val_t a) { return allocate_or_throw(n, static_cast<size_t>(a)); }
void* operator new(size_t n, align_val_t a, const nothrow_t&) noexcept { return allocate(n, static_cast<size_t>(a)); }
void* operator new[](size_t n, align_val_t a, const nothrow_t&) noexcept { return allocate(n, static_cast<size_t>(a)); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, align_val_t) noexcept { std::free(p); }
void operator delete(void* p, size_t, align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t, align_val_t) noexcept { std::free(p); }
void operator delete(void* p, align_val_t, const nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, align_val_t, const nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop

#include "support/alloc_counter.h"

#include <cstdlib>
#include <new>

namespace {

bool g_counting = false;  // the tests run on one thread
long g_count = 0;

void* allocate(std::size_t n) {
    if (g_counting) ++g_count;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

}  // namespace

namespace testing_support {

void start_counting_allocations() {
    g_count = 0;
    g_counting = true;
}

long stop_counting_allocations() {
    g_counting = false;
    return g_count;
}

}  // namespace testing_support

// Every form pairs with std::free.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

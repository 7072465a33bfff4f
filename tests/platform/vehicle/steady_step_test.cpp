// The physics step must not allocate once a scene runs steadily.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "car_rig.h"

// Counting replaces the global allocator; GCC cannot see that new and free pair up.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
}  // namespace

void* operator new(std::size_t n) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace engine;
using namespace vehicle_test;

TEST(SteadyStep, DrivingThroughZonesAllocatesNothing) {
    Drive d;
    for (int i = 0; i < 20; ++i) {
        GameObject& z = d.w->create_object("Zone " + std::to_string(i));
        z.transform().set_position({0, 1, 10.0f + 8 * i});
        auto& box = z.add_component<BoxCollider>();
        box.set_size({6, 3, 3});
        box.set_trigger(true);
    }
    d.car->throttle = 0.5f;
    d.run(3);  // warm up: every zone pair and list has grown to size
    g_allocations = 0;
    g_counting = true;
    d.run(4);
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 0);
    EXPECT_GT(d.position().z, 20);
}

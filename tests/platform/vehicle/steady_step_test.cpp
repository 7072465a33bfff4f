// The physics step must not allocate once a scene runs steadily.
#include <gtest/gtest.h>

#include "car_rig.h"
#include "support/alloc_counter.h"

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
    testing_support::start_counting_allocations();
    d.run(4);
    EXPECT_EQ(testing_support::stop_counting_allocations(), 0);
    EXPECT_GT(d.position().z, 20);
}

/*
 * Checks object transforms in a parent chain: converting points between world and local space
 * under awkward scales, and keeping poses current when an ancestor moves. The first test builds
 * the same three-object chain for each pair of scales. The second treats version() as the signal
 * of a change and position() as the read that brings a pose up to date.
 */
#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "support/expect_vec.h"

using namespace engine;

TEST(Transform, WorldPosesRoundTripUnderUniformAndUnevenScales) {
    struct Case {
        const char* name;
        Vec3 parent_scale, child_scale;
    };
    const Case cases[] = {
        {"unscaled", {1, 1, 1}, {1, 1, 1}},
        {"uniform", {2, 2, 2}, {0.5f, 0.5f, 0.5f}},
        {"mirrored", {-1, -1, -1}, {1, 1, 1}},
        {"uneven above", {2, 1, 3}, {1, 1, 1}},  // rotated below an uneven scale: a sheared pose
        {"uneven here", {1, 1, 1}, {1, 4, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        GameObject& root = w.create_object("Truck");
        GameObject& mid = w.create_object("Body", &root);
        GameObject& leaf = w.create_object("Wheel", &mid);
        root.transform().set_position({10, 0, -4});
        root.transform().set_rotation(euler_degrees({0, 35, 0}));
        root.transform().set_local_scale(c.parent_scale);
        mid.transform().set_local_rotation(euler_degrees({10, -20, 5}));
        mid.transform().set_local_scale(c.child_scale);
        mid.transform().set_local_position({1, 2, 3});

        const Vec3 world{3, -1, 7};
        // Going into the local space of mid and back must return the same point, also when its
        // parent mirrors or shears it.
        expect_near(mid.transform().transform_point(mid.transform().inverse_transform_point(world)), world);
        // Placing the wheel in one call or in two gives the same pose.
        const Quat turn = euler_degrees({30, 60, -10});
        leaf.transform().set_position_and_rotation(world, turn);
        const Vec3 one_call = leaf.transform().local_position();
        // Moving the wheel away first makes the next two calls do real work; otherwise it would
        // already be in place.
        leaf.transform().set_position({0, 0, 0});
        leaf.transform().set_position(world);
        leaf.transform().set_rotation(turn);
        expect_near(leaf.transform().local_position(), one_call);
        expect_near(leaf.transform().position(), world, 1e-3f);
    }
}

TEST(Transform, EveryChangeReachesThePosesBelowItOnce) {
    World w;
    GameObject& root = w.create_object("Root");
    GameObject& child = w.create_object("Child", &root);
    const uint64_t seen = child.transform().version();
    (void)child.transform().position();  // a read: the child is up to date
    root.transform().set_position({1, 0, 0});
    root.transform().set_position({2, 0, 0});  // the child is already out of date
    // Only a difference is checked, not how far the number moved. The read below must give 2, not
    // 1, although the child was already out of date at the second move.
    EXPECT_NE(child.transform().version(), seen);
    expect_near(child.transform().position(), {2, 0, 0});
    const uint64_t after_read = child.transform().version();
    root.transform().set_position({3, 0, 0});
    EXPECT_NE(child.transform().version(), after_read);  // a read re-arms the next change
    expect_near(child.transform().position(), {3, 0, 0});
}

/*
 * Drives a PathFollower through a TestWorld in fixed 0.02 s frames and compares where its object
 * ends up with plain speed times time. The first test uses fixed points, the second looping
 * waypoint objects with a kinematic body, the third a speed that cannot move it. Later checks in a
 * test build on the distance already covered, so the frame counts must stay in order.
 */
#include <gtest/gtest.h>

#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/vehicle/path_follower.h"
#include "support/test_world.h"

using namespace engine;
using testing_support::TestWorld;

TEST(PathFollower, WalksThePointsAtItsSpeedAndStopsAtTheEnd) {
    TestWorld w;
    GameObject& trolley = w->create_object("trolly");
    auto& path = trolley.add_component<PathFollower>();
    path.points = {{0, 0, 10}, {10, 0, 10}};
    path.speed = 5;
    w.frames(50, 0.02f);  // 1 s: half way to the first point
    EXPECT_NEAR(trolley.transform().position().z, 5, 1e-3f);
    EXPECT_NEAR(trolley.transform().forward().z, 1, 1e-3f);
    w.frames(100, 0.02f);  // 2 s more: round the corner, 5 m along the second leg
    EXPECT_NEAR(trolley.transform().position().x, 5, 1e-3f);
    EXPECT_EQ(path.current, 1);
    // Four more seconds would cover 20 m, but only 5 m are left, so it must stop on the last point
    // and not overshoot.
    w.frames(200, 0.02f);
    EXPECT_TRUE(path.finished());
    EXPECT_NEAR(glm::length(trolley.transform().position() - Vec3(10, 0, 10)), 0, 1e-4f);
    path.restart();
    EXPECT_FALSE(path.finished());
}

TEST(PathFollower, LoopsOverObjectWaypointsAndCarriesAKinematicBody) {
    TestWorld w;
    GameObject& a = w->create_object("A");
    GameObject& b = w->create_object("B");
    a.transform().set_position({0, 0, 0});
    b.transform().set_position({0, 0, 4});
    GameObject& truck = w->create_object("TruckOnRoad");
    truck.add_component<RigidBody>().set_kinematic(true);
    truck.add_component<BoxCollider>();
    auto& path = truck.add_component<PathFollower>();
    path.waypoints = {&a, &b};
    path.loop = true;
    path.speed = 4;
    path.set_enabled(false);
    w.frames(10, 0.02f);
    EXPECT_EQ(truck.transform().position(), Vec3(0, 0, 0));  // waits to be enabled
    path.set_enabled(true);
    // 4 m/s for 1.5 s is 6 m: 4 m out to B, then 2 m back, hence z = 2.
    w.frames(75, 0.02f);  // 1.5 s: out to B (1 s) and half a metre... back towards A
    EXPECT_NEAR(truck.transform().position().z, 2, 1e-3f);
    EXPECT_FALSE(path.finished());
    // Casting straight down at z = 2 checks that the collider travelled with the transform.
    const auto hit = w->system<PhysicsWorld>().raycast({0, 5, 2}, {0, -1, 0}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->game_object(), &truck);
}

TEST(PathFollower, BadSpeedIsLoggedOnceAndItStays) {
    TestWorld w;
    GameObject& o = w->create_object("Mover");
    auto& path = o.add_component<PathFollower>();
    path.points = {{0, 0, 10}};
    path.speed = -1;
    w.frames(10, 0.02f);
    EXPECT_EQ(o.transform().position(), Vec3(0, 0, 0));
    int lines = 0;
    for (const auto& l : w.log()) lines += l.find("PathFollower on 'Mover'") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

/*
 * Checks what rays and sphere casts report: the nearest collider, the point, normal and distance,
 * and the body a collider belongs to. No test here steps the loop, so the queries themselves must
 * bring objects created or changed just before into the physics world. The last test relies on
 * that refresh to replace a body in the middle of a cast.
 */
#include <gtest/gtest.h>

#include "physics_scene.h"
#include "platform/physics/sphere_collider.h"

using namespace engine;
using namespace physics_test;
using testing_support::TestWorld;

TEST(Raycast, HitsTheNearestColliderWithPointNormalAndDistance) {
    TestWorld w;
    ground(w);
    GameObject& near_box = w->create_object("Near");
    near_box.transform().set_position({0, 1, 5});
    near_box.add_component<BoxCollider>();
    GameObject& far_box = crate(w, "Far", {0, 1, 10});
    (void)far_box;
    // The zone spans z = 1.5 to 2.5, in front of both boxes, so it would win if triggers were not
    // skipped by default.
    zone(w, "Zone", {0, 1, 2}, {1, 1, 1});
    auto& physics = w->system<PhysicsWorld>();
    RaycastHit hit;
    ASSERT_TRUE(physics.raycast({0, 1, 0}, {0, 0, 2}, 100, hit));  // direction need not be unit
    EXPECT_EQ(hit.game_object(), &near_box);
    // The near box is centred at z = 5 with its face at 4.5. The distance is in metres even though
    // the direction has length 2.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1, 1e-3f);
    ASSERT_TRUE(physics.raycast({0, 1, 0}, {0, 0, 1}, 100, hit, true));
    EXPECT_EQ(hit.game_object()->name(), "Zone");
    EXPECT_FALSE(physics.raycast({0, 1, 0}, {0, 0, 1}, 4, hit));     // too short
    EXPECT_FALSE(physics.raycast({0, 1, 0}, {0, 0, 0}, 100, hit));   // no direction
    ASSERT_TRUE(physics.raycast({0, 5, 0}, {0, -1, 0}, 100, hit));
    EXPECT_EQ(hit.game_object()->name(), "Ground");
    EXPECT_NEAR(hit.normal.y, 1, 1e-3f);
}

// The car has a body but no collider of its own; its two children supply the shapes. A hit must
// name the child that was struck while rigidbody() still leads to the parent's body.
TEST(Raycast, NamesTheChildColliderOfACompoundBody) {
    TestWorld w;
    GameObject& car = w->create_object("Car");
    car.add_component<RigidBody>().set_use_gravity(false);
    GameObject& cab = w->create_object("Cab", &car);
    cab.transform().set_local_position({0, 0, 2});
    cab.add_component<BoxCollider>();
    GameObject& bed = w->create_object("Bed", &car);
    bed.transform().set_local_position({0, 0, -2});
    bed.add_component<SphereCollider>();
    auto& physics = w->system<PhysicsWorld>();
    RaycastHit hit;
    ASSERT_TRUE(physics.raycast({0, 5, -2}, {0, -1, 0}, 10, hit));
    EXPECT_EQ(hit.game_object(), &bed);
    EXPECT_EQ(hit.rigidbody(), car.get_component<RigidBody>());
    ASSERT_TRUE(physics.raycast({0, 5, 2}, {0, -1, 0}, 10, hit));
    EXPECT_EQ(hit.game_object(), &cab);
    ASSERT_TRUE(physics.sphere_cast({0, 5, 2}, 0.25f, {0, -1, 0}, 10, hit));
    EXPECT_EQ(hit.game_object(), &cab);
    // The distance is how far the sphere's centre travels: the cab's top is at 0.5, so the centre
    // stops at 0.75, and 5 - 0.75 = 4.25.
    EXPECT_NEAR(hit.distance, 4.25f, 0.05f);
}

TEST(Raycast, ASphereCastStillIgnoresABodyRebuiltByItsOwnRefresh) {
    TestWorld w;
    ground(w);
    GameObject& car = w->create_object("Car");
    car.transform().set_position({0, 2, 0});
    auto& body = car.add_component<RigidBody>();
    body.set_use_gravity(false);
    car.add_component<BoxCollider>();
    auto& physics = w->system<PhysicsWorld>();
    RaycastHit hit;
    ASSERT_TRUE(physics.raycast({0, 5, 0}, {0, -1, 0}, 10, hit));  // builds the body's entry
    const PhysicsEntry* own = body.entry();
    ASSERT_NE(own, nullptr);
    // A second collider changes the body's shape: the cast's refresh rebuilds (frees) `own`.
    GameObject& bumper = w->create_object("Bumper", &car);
    bumper.add_component<SphereCollider>();
    // Car and bumper both lie in the path above the ground, so reaching the ground proves that the
    // whole rebuilt body was ignored. After this call `own` must not be dereferenced.
    ASSERT_TRUE(physics.sphere_cast({0, 5, 0}, 0.25f, {0, -1, 0}, 10, hit, false, own));
    EXPECT_EQ(hit.game_object()->name(), "Ground");
}

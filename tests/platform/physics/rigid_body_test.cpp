/*
 * Checks how rigid bodies move, and how their poses pass to and from the game objects that carry
 * them. The tests build a small world of their own, set bodies up before or between steps, advance
 * the simulation by 0.02 s steps and compare the result with a value worked out by hand or with a
 * second run. Data flows both ways: a step writes a dynamic body's pose into its object's
 * transform, while a transform set by game code moves the body at the next step. Changes therefore
 * show in the physics world only after a step or a refresh, which is why checks follow a steps or
 * frames call.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "physics_scene.h"
#include "platform/physics/sphere_collider.h"

using namespace engine;
using namespace physics_test;
using testing_support::TestWorld;

TEST(RigidBody, BoxFallsAndRestsOnTheGround) {
    TestWorld w;
    ground(w);
    GameObject& box = crate(w, "Crate", {0, 4, 0});
    auto& body = *box.get_component<RigidBody>();
    steps(w, 20);
    // Twenty steps are 0.4 s, short enough that the crate is still in the air, so the velocity
    // check below sees free fall and not a landing.
    EXPECT_LT(box.transform().position().y, 3.9f);  // falling, pose written back
    EXPECT_LT(body.velocity().y, -1.0f);
    steps(w, 200);
    // The crate is 1 m tall, so its centre rests at 0.5 when its lower face touches the ground at
    // y = 0.
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.03f);
    EXPECT_NEAR(glm::length(body.velocity()), 0, 0.05f);
    // The absolute value accepts a crate lying upside down as well; only a tilted rest fails.
    EXPECT_NEAR(std::abs(glm::dot(box.transform().up(), Vec3(0, 1, 0))), 1, 1e-3f);
    EXPECT_TRUE(body.is_sleeping());
}

TEST(RigidBody, ForceModesChangeVelocityAsTheirUnitsSay) {
    struct Case {
        ForceMode mode;
        float expected;  // m/s after one 0.02 s step from rest, mass 2, push 10 along x
    } cases[] = {{ForceMode::force, 0.1f},
                 {ForceMode::acceleration, 0.2f},
                 {ForceMode::impulse, 5.0f},
                 {ForceMode::velocity_change, 10.0f}};
    // Worked for a push of 10: force gives 10 * 0.02 / 2 = 0.1, acceleration drops the mass for 10
    // * 0.02 = 0.2, impulse drops the time for 10 / 2 = 5, and velocity_change drops both for 10.
    // A new world for each mode keeps the pushes from adding up.
    for (const Case& c : cases) {
        TestWorld w;
        GameObject& o = crate(w, "Body", {0, 10, 0}, 2);
        auto& body = *o.get_component<RigidBody>();
        // Without gravity the body stays clear of contacts, and the push is the only thing that
        // changes its velocity.
        body.set_use_gravity(false);
        body.add_force({10, 0, 0}, c.mode);
        steps(w, 1);
        EXPECT_NEAR(body.velocity().x, c.expected, 1e-4f) << static_cast<int>(c.mode);
    }
}

TEST(RigidBody, DragSlowsAndFrozenRotationHolds) {
    TestWorld w;
    GameObject& o = crate(w, "Body", {0, 10, 0}, 1);
    auto& body = *o.get_component<RigidBody>();
    body.set_use_gravity(false);
    body.set_drag(1);
    body.set_constraints(freeze_rotation);
    body.set_velocity({10, 0, 0});
    // The push acts 0.5 m to the side of the centre, so it would give an angular impulse of 25
    // about y if rotation were free. It points along z, which leaves the x velocity checked below
    // to drag alone.
    body.add_force_at_position({0, 0, 50}, {0.5f, 10, 0}, ForceMode::impulse);  // off centre
    steps(w, 50);
    // Each step divides the velocity by 1 + drag * dt = 1.02, so 50 steps leave 10 / 1.02^50,
    // about 3.72 m/s. The plain exponential e^-1 would give 3.68, outside the tolerance.
    EXPECT_NEAR(body.velocity().x, 10 * std::pow(1 / 1.02f, 50.0f), 1e-2f);
    EXPECT_NEAR(glm::length(body.angular_velocity()), 0, 1e-6f);
    EXPECT_NEAR(glm::dot(o.transform().forward(), Vec3(0, 0, 1)), 1, 1e-6f);
}

TEST(RigidBody, GameCodeMovingTheObjectTeleportsTheBody) {
    TestWorld w;
    ground(w);
    GameObject& box = crate(w, "Crate", {0, 0.5f, 0});
    // The body must already be in the simulation, so that the move below is a teleport of a live
    // body and not its starting pose.
    steps(w, 10);
    box.transform().set_position({20, 3, 5});
    steps(w, 1);
    // If the step wrote the body's old pose back over the transform, x would return to 0 here.
    EXPECT_NEAR(box.transform().position().x, 20, 1e-3f);
    EXPECT_NEAR(box.get_component<RigidBody>()->position().z, 5, 1e-3f);
    EXPECT_LT(box.transform().position().y, 3.0f);  // and falls from there
}

TEST(RigidBody, KinematicBodiesAndStaticCollidersFollowTheirObjects) {
    TestWorld w;
    GameObject& lift = crate(w, "Lift", {0, 0, 0});
    lift.get_component<RigidBody>()->set_kinematic(true);
    GameObject& wall = w->create_object("Wall");
    wall.add_component<BoxCollider>();
    auto& physics = w->system<PhysicsWorld>();
    // Both objects enter the physics world at the origin first; the moves that follow then test
    // updating existing entries.
    steps(w, 1);
    lift.transform().set_position({0, 0, 10});
    wall.transform().set_position({0, 0, -10});
    steps(w, 1);
    std::optional<RaycastHit> hit;
    ASSERT_TRUE(hit = physics.raycast({0, 5, 10}, {0, -1, 0}, 10));
    EXPECT_EQ(hit->game_object(), &lift);
    ASSERT_TRUE(hit = physics.raycast({0, 5, -10}, {0, -1, 0}, 10));
    EXPECT_EQ(hit->game_object(), &wall);
    // The origin must be empty now: a hit here would mean that an old shape was left behind.
    EXPECT_FALSE(physics.raycast({0, 5, 0}, {0, -1, 0}, 10));
}

TEST(RigidBody, KinematicBodyPushesADynamicOne) {
    TestWorld w;
    GameObject& pusher = crate(w, "Pusher", {-2, 0, 0});
    pusher.get_component<RigidBody>()->set_kinematic(true);
    GameObject& box = crate(w, "Box", {0, 0, 0});
    box.get_component<RigidBody>()->set_use_gravity(false);
    for (int i = 0; i < 50; ++i) {
        // Moving 0.05 m before each 0.02 s step makes the pusher travel at 2.5 m/s, 2.5 m in all.
        // Its centre ends at x = 0.5 and its front face at 1.0, so a box kept ahead of it has its
        // centre near 1.5 or beyond.
        pusher.transform().translate({0.05f, 0, 0});
        steps(w, 1);
    }
    EXPECT_GT(box.transform().position().x, 1.0f);
}

TEST(RigidBody, BadMassLeavesTheBodyInertWithOneLogLine) {
    // NAN needs its own case because comparisons with it are false, so a test such as mass <= 0
    // would let it through.
    for (float mass : {0.0f, -3.0f, NAN}) {
        TestWorld w;
        ground(w);
        GameObject& box = crate(w, "Broken Crate", {0, 3, 0}, mass);
        auto& body = *box.get_component<RigidBody>();
        steps(w, 30);
        int lines = 0;
        for (const auto& l : w.log())
            lines += l.find("RigidBody on 'Broken Crate'") != std::string::npos;
        // Thirty steps have run, so a complaint repeated at each step would give more than one
        // line.
        EXPECT_EQ(lines, 1) << mass;
        EXPECT_FALSE(body.simulated());
        // Exact equality is meant: an inert body must not write even a rounded pose back to its
        // object.
        EXPECT_EQ(box.transform().position(), Vec3(0, 3, 0));
        EXPECT_TRUE(std::isfinite(body.velocity().y));
        body.add_force({1, 0, 0});  // harmless
        body.set_mass(2);           // good data brings it to life
        steps(w, 30);
        EXPECT_LT(box.transform().position().y, 2.9f) << mass;
    }
}

TEST(RigidBody, ChildCollidersJoinTheNearestBodyAbove) {
    TestWorld w;
    ground(w);
    GameObject& truck = w->create_object("Truck");
    truck.transform().set_position({0, 2, 0});
    auto& truck_body = truck.add_component<RigidBody>();
    truck_body.set_mass(100);
    GameObject& hull = w->create_object("Hull", &truck);
    hull.add_component<BoxCollider>().set_size({2, 1, 4});
    GameObject& trailer = w->create_object("Trailer", &truck);
    trailer.transform().set_local_position({0, 0, -5});
    auto& trailer_body = trailer.add_component<RigidBody>();
    GameObject& bed = w->create_object("Bed", &trailer);
    auto& bed_box = bed.add_component<BoxCollider>();
    // The hull has no body of its own, so the search goes up to the truck. The bed finds the
    // trailer's body first and stops there, although its root is still the truck.
    EXPECT_EQ(hull.get_component<BoxCollider>()->attached_rigidbody(), &truck_body);
    EXPECT_EQ(bed_box.attached_rigidbody(), &trailer_body);
    EXPECT_EQ(&bed_box.root(), &truck);
    steps(w, 100);
    // The hull rests on the ground: the truck's pose carries its child collider.
    EXPECT_NEAR(truck.transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(hull.get_component<BoxCollider>()->bounds().min().y, 0, 0.05f);
}

TEST(RigidBody, CentreOfMassMovesWithoutMovingTheObject) {
    TestWorld w;
    GameObject& o = crate(w, "Body", {1, 2, 3});
    auto& body = *o.get_component<RigidBody>();
    body.set_use_gravity(false);
    steps(w, 1);
    // The offset is in the object's own space: the object stands at y = 2, so the centre of mass
    // lands at world y = 1. Setting it after a step makes the change reach a body that is already
    // simulated.
    body.set_center_of_mass({0, -1, 0});
    steps(w, 1);
    EXPECT_NEAR(glm::length(o.transform().position() - Vec3(1, 2, 3)), 0, 1e-4f);
    EXPECT_NEAR(body.world_center_of_mass().y, 1, 1e-4f);
}

TEST(RigidBody, ABoxOffItsCentreOfMassTurnsAboutThatCentre) {
    // A 1 m cube of 6 kg turns about its own centre with inertia 1 kg·m²; set off
    // from the centre of mass by d, a further 6·d² about the axes across the offset.
    struct Case {
        Vec3 com;
        Vec3 inertia;  // kg·m² about x, y, z
    } cases[] = {{{0, 0, 0}, {1, 1, 1}}, {{0, -1, 0}, {7, 1, 7}}, {{0.5f, 0, 0}, {1, 2.5f, 2.5f}}};
    // For the centre at (0, -1, 0), d = 1 adds 6 about x and z, giving 7, while y runs along the
    // offset and stays 1. For (0.5, 0, 0), 6 * 0.25 adds 1.5 about y and z, giving 2.5.
    for (const Case& c : cases)
        for (int axis = 0; axis < 3; ++axis) {
            TestWorld w;
            GameObject& o = crate(w, "Body", {0, 10, 0}, 6);
            auto& body = *o.get_component<RigidBody>();
            body.set_use_gravity(false);
            // Drag would shave the spin within the step and blur the comparison with impulse /
            // inertia.
            body.set_angular_drag(0);
            body.set_center_of_mass(c.com);
            Vec3 push(0);
            push[axis] = 0.5f;
            body.add_torque(push, ForceMode::impulse);
            steps(w, 1);
            EXPECT_NEAR(body.angular_velocity()[axis], 0.5f / c.inertia[axis], 1e-3f)
                << "centre of mass " << c.com.x << ", " << c.com.y << " about axis " << axis;
        }
}

TEST(RigidBody, InterpolationEasesTheObjectBetweenSteps) {
    TestWorld w;
    GameObject& o = crate(w, "Body", {0, 0, 0});
    auto& body = *o.get_component<RigidBody>();
    body.set_use_gravity(false);
    body.set_interpolate(true);
    body.set_velocity({1, 0, 0});
    w.frames(4, 0.02f);
    // The object shows the pose between the last two steps.
    EXPECT_NEAR(body.position().x, 0.08f, 1e-4f);
    // Interpolation runs one step behind: after four steps the body is at 0.08 and the object
    // still at 0.06, the pose of the third.
    EXPECT_NEAR(o.transform().position().x, 0.06f, 1e-4f);
    w.frames(1, 0.01f);  // half a step: no physics step, the pose eases on
    EXPECT_NEAR(body.position().x, 0.08f, 1e-4f);
    // Half of the 0.02 m between the two poses is added to 0.06, giving 0.07.
    EXPECT_NEAR(o.transform().position().x, 0.07f, 1e-4f);
    // A teleport between steps is not eased away.
    o.transform().set_position({5, 0, 0});
    w.frames(1, 0.005f);
    // This frame brings the time left over to 0.015 s, still short of a step, so the object must
    // stay exactly where it was put.
    EXPECT_EQ(o.transform().position(), Vec3(5, 0, 0));
    w.frames(1, 0.02f);
    // The next frame completes one step, which starts from the teleported place: 5 + 1 * 0.02 =
    // 5.02.
    EXPECT_NEAR(body.position().x, 5.02f, 1e-4f);
}

TEST(RigidBody, AFreshBodyReplacesOneOnItsWayOut) {
    TestWorld w;
    ground(w);
    GameObject& boat = crate(w, "Boat", {0, 3, 0});
    steps(w, 5);
    w->destroy(*boat.get_component<RigidBody>());
    // No step runs between the destroy and this add, so the collider has to pass straight from the
    // old body to the new one.
    auto& fresh = boat.add_component<RigidBody>();
    fresh.set_mass(3000);
    fresh.set_use_gravity(false);
    steps(w, 20);
    // Only the new body moves the boat, and it does not fall.
    EXPECT_EQ(boat.get_component<BoxCollider>()->attached_rigidbody(), &fresh);
    const float y = boat.transform().position().y;
    steps(w, 20);
    EXPECT_NEAR(boat.transform().position().y, y, 1e-5f);
    // The ground and the boat; an entry left over from the old body would make three.
    EXPECT_EQ(w->system<PhysicsWorld>().object_count(), 2);
}

// A body built where others of every kind were dropped takes their spare
// entries: nothing of theirs may carry over into how it moves or what it meets.
TEST(RigidBody, ABodyBuiltAfterOthersWereDroppedMovesAsInAFreshWorld) {
    struct Track {
        std::vector<Vec3> poses, velocities;
        std::vector<Quat> turns;
        std::vector<std::string> events;
    };
    // Both runs build the same final scene; the flag only decides whether other objects lived and
    // were destroyed in that world first.
    auto run = [](bool after_drops) {
        TestWorld w;
        ground(w);
        if (after_drops) {
            std::vector<GameObject*> gone;
            GameObject& wall = w->create_object("Wall");  // static, in the grid
            wall.transform().set_position({4, 1, 4});
            wall.add_component<BoxCollider>().set_size({1, 2, 6});
            gone.push_back(&wall);
            gone.push_back(&zone(w, "Gate", {-4, 1, 0}, {2, 2, 2}));
            GameObject& cart = crate(w, "Cart", {0, 3, 8}, 40);  // a compound body with a riding zone
            GameObject& side = w->create_object("Side", &cart);
            side.transform().set_local_position({1.5f, 0.5f, 0});
            side.add_component<BoxCollider>().set_size({0.5f, 2, 3});
            GameObject& sensor = w->create_object("Sensor", &cart);
            sensor.add_component<BoxCollider>().set_trigger(true);
            gone.push_back(&cart);
            GameObject& lift = crate(w, "Lift", {-6, 2, -6});
            lift.get_component<RigidBody>()->set_kinematic(true);
            gone.push_back(&lift);
            GameObject& asleep = crate(w, "Asleep", {6, 0.5f, -6}, 3);
            gone.push_back(&asleep);
            steps(w, 120);  // touching, sleeping, the zone riding along
            for (GameObject* o : gone) w->destroy(*o);
            // Lets the destroyed objects leave the physics world before the measured ones are
            // built.
            steps(w, 2);
        }
        zone(w, "Finish", {0.5f, 0.5f, 1.5f}, {1, 1, 1}).add_component<Listener>();
        GameObject& load = crate(w, "Load", {0, 2, 0}, 12);
        GameObject& arm = w->create_object("Arm", &load);
        arm.transform().set_local_position({0.8f, 0.3f, 0});
        arm.add_component<BoxCollider>().set_size({0.6f, 0.4f, 0.4f});
        GameObject& eye = w->create_object("Eye", &load);
        eye.transform().set_local_position({0, 0, 0.6f});
        eye.add_component<BoxCollider>().set_trigger(true);
        auto& listener = load.add_component<Listener>();
        auto& body = *load.get_component<RigidBody>();
        body.set_velocity({0.5f, 0, 3});
        body.set_angular_velocity({0, 2, 1});
        Track t;
        for (int i = 0; i < 90; ++i) {
            steps(w, 1);
            t.poses.push_back(body.position());
            t.turns.push_back(body.rotation());
            t.velocities.push_back(body.velocity());
        }
        t.events = listener.events;
        return t;
    };
    const Track fresh = run(false);
    const Track reused = run(true);
    ASSERT_FALSE(fresh.events.empty()) << "the load's eye passes the finish";
    for (size_t i = 0; i < fresh.poses.size(); ++i) {
        // Compared exactly, with no tolerance, since a small leftover could start as a rounding
        // difference. ASSERT stops at the first step that differs, the useful one to look at.
        ASSERT_EQ(reused.poses[i], fresh.poses[i]) << "step " << i;
        ASSERT_EQ(reused.turns[i], fresh.turns[i]) << "step " << i;
        ASSERT_EQ(reused.velocities[i], fresh.velocities[i]) << "step " << i;
    }
    EXPECT_EQ(reused.events, fresh.events);
}

TEST(RigidBody, FastSmallBodiesDoNotPassThroughThinWalls) {
    // At 150 m/s the shot covers 3 m in a step, far more than the 0.1 m wall and its own 0.3 m, so
    // checking overlap only at step ends could miss the wall. Even at 20 m/s, 30 steps cover 12 m,
    // enough to reach it.
    for (float speed : {20.0f, 60.0f, 150.0f}) {
        TestWorld w;
        GameObject& wall = w->create_object("Wall");
        wall.transform().set_position({0, 0, 5});
        wall.add_component<BoxCollider>().set_size({10, 10, 0.1f});
        GameObject& shot = crate(w, "Shot", {0, 0, 0}, 0.5f);
        shot.get_component<BoxCollider>()->set_size({0.3f, 0.3f, 0.3f});
        RigidBody& body = *shot.get_component<RigidBody>();
        body.set_use_gravity(false);
        body.set_velocity({0, 0, speed});
        steps(w, 30);
        EXPECT_LT(shot.transform().position().z, 5.0f) << speed;
    }
}

#ifdef SNOWPLOW_ASSERTS
// A component registered twice would be stepped and freed twice: the world stops at once.
TEST(PhysicsWorldDeathTest, AComponentRegisteredTwiceStops) {
    // This style runs the death test's child by starting the test program afresh, which avoids
    // forking a process that may have other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TestWorld w;
    GameObject& box = crate(w, "Crate", {0, 4, 0});
    auto& physics = w->system<PhysicsWorld>();
    // The statement runs in a child process, so this world is unchanged when the collider is tried
    // next.
    EXPECT_DEATH(physics.add_body(*box.get_component<RigidBody>()), "a body registers once");
    EXPECT_DEATH(physics.add_collider(*box.get_component<BoxCollider>()), "a collider registers once");
}
#endif

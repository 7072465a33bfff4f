// Nothing past the physics world's limits (world_limits.h) reaches Bullet's
// broadphase: a body that runs away is frozen where it last was, logged once;
// pushes, masses and moves past them are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include <btBulletDynamicsCommon.h>

#include "physics_scene.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/world_limits.h"

using namespace engine;
using namespace physics_test;
using testing_support::TestWorld;

namespace {

// Every bound the broadphase holds for the world's moving objects lies inside
// the range (give or take the centimetres of Bullet's contact margin).
bool broadphase_in_range(PhysicsWorld& physics) {
    // The extra unit on top of kRange is the slack for Bullet's contact margin, so a shape resting
    // right at the limit still passes.
    const float limit = world_limits::kRange + 1;
    const btCollisionObjectArray& objects = physics.bullet().getCollisionObjectArray();
    // Walks static and moving objects alike, since Bullet keeps both in this one array. An object
    // without a proxy has no bounds in the broadphase, so it is skipped rather than counted as a
    // failure.
    for (int i = 0; i < objects.size(); ++i) {
        const btBroadphaseProxy* p = objects[i]->getBroadphaseHandle();
        if (!p) continue;
        for (int k = 0; k < 3; ++k)
            if (!world_limits::in_range(p->m_aabbMin[k], limit) || !world_limits::in_range(p->m_aabbMax[k], limit))
                return false;
    }
    return true;
}

// Counts log lines that contain the text, so a line holding it twice still counts once. The
// runaway test needs the number, not just a yes, to show that a freeze isn't reported again on
// later steps.
int count_logged(const TestWorld& w, const std::string& part) {
    return static_cast<int>(std::count_if(w.log().begin(), w.log().end(),
                                          [&](const std::string& l) { return l.find(part) != std::string::npos; }));
}

}  // namespace

TEST(WorldLimits, ARunawayBodyIsFrozenOnceWhereItLastWasAndNeverReachesTheBroadphase) {
    // Each case drives the crate out of range by a different route. The push runs before every
    // step, also after the freeze, and the logged text tells which check caught the body.
    struct Case {
        const char* name;
        Vec3 start;
        std::function<void(GameObject&, RigidBody&)> push;  // every step
        const char* logged;
    } cases[] = {
        {"fast near the edge", {99'000, 0, 0}, [](GameObject&, RigidBody& b) { b.set_velocity({9'000, 0, 0}); },
         "would run to"},
        {"a light body pushed hard", {0, 0, 0},
         [](GameObject&, RigidBody& b) { b.add_force({1e9f, 0, 0}); }, "ran to"},
        {"spun up past the limit", {0, 0, 0},
         [](GameObject&, RigidBody& b) { b.add_torque({0, 1e9f, 0}, ForceMode::impulse); }, "spin"},
        {"moved far by game code", {0, 0, 0},
         [](GameObject& o, RigidBody&) { o.transform().set_position({0, 1e9f, 0}); }, "was moved to"},
        {"a kinematic body carried far", {0, 0, 0},
         [](GameObject& o, RigidBody& b) {
             // The body is made kinematic again on each call because push is the table's one hook.
             // The target adds 50,000 along z to the current position each time, so from the
             // origin it goes to 50,000, then 100,000, then 150,000, and crosses the limit after a
             // few steps.
             b.set_kinematic(true);
             o.transform().set_position(o.transform().position() + Vec3(0, 0, 5e4f));
         },
         "was moved to"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld w;
        GameObject& o = crate(w, "Crate", c.start, 1e-3f);
        auto& body = *o.get_component<RigidBody>();
        // Without gravity the push is the sole cause of motion, so a freeze can't come from a long
        // fall.
        body.set_use_gravity(false);
        auto& physics = w->system<PhysicsWorld>();
        steps(w, 2);  // in the world first
        ASSERT_TRUE(body.simulated());
        // Updated after a step only while the body is still simulated. When the freeze comes, it
        // therefore keeps the pose from the last good step, which is what the transform is
        // compared with below.
        Vec3 last_in_range = o.transform().position();
        for (int i = 0; i < 40; ++i) {
            c.push(o, body);
            steps(w, 1);
            EXPECT_TRUE(broadphase_in_range(physics)) << "step " << i;
            if (body.simulated()) last_in_range = o.transform().position();
        }
        EXPECT_FALSE(body.simulated());
        // The push goes on for the rest of the 40 steps, so a count of one also proves that
        // pushing a frozen body adds no second report.
        EXPECT_EQ(count_logged(w, "frozen where it last was"), 1);
        EXPECT_TRUE(w.logged(c.logged));
        // Sorts out the two cases where game code itself wrote the far position into the
        // transform: one name starts with "moved", the other contains "carried". There the
        // transform holds what the game set, not the last pose in range. Renaming a case can
        // change which checks it gets.
        if (std::string(c.name).rfind("moved", 0) != 0 && std::string(c.name).find("carried") == std::string::npos) {
            EXPECT_EQ(o.transform().position(), last_in_range);  // not written back from the runaway pose
            EXPECT_TRUE(world_limits::in_range(o.transform().position()));
        }
    }
}

TEST(WorldLimits, AFrozenBodyComesBackWhenEnabledAgain) {
    TestWorld w;
    GameObject& o = crate(w, "Crate", {0, 0, 0});
    auto& body = *o.get_component<RigidBody>();
    body.set_use_gravity(false);
    // 200,000 up is past the limit, so the next step freezes the body instead of moving it there.
    o.transform().set_position({0, 2e5f, 0});
    steps(w, 1);
    EXPECT_FALSE(body.simulated());
    // The position is put back in range before the body is switched off and on, so that it
    // re-enters the world from a valid place.
    o.transform().set_position({0, 1, 0});
    body.set_enabled(false);
    body.set_enabled(true);
    steps(w, 1);
    EXPECT_TRUE(body.simulated());
}

TEST(WorldLimits, PushesMassesAndMovesPastTheLimitsAreRefused) {
    struct Case {
        const char* name;
        std::function<void(TestWorld&, GameObject&, RigidBody&)> act;
        // Judges the crate after the act. For refused pushes it must still be simulated and nearly
        // at rest; the bound of 1 leaves room for settling on the ground. A refused mass is
        // different: it takes the body out of the simulation. Cases that act on another object
        // return true here and rely on the log and the broadphase check.
        std::function<bool(GameObject&, RigidBody&)> held;
        const char* logged;
    } cases[] = {
        {"velocity", [](TestWorld&, GameObject&, RigidBody& b) { b.set_velocity({0, 0, 1e6f}); },
         [](GameObject&, RigidBody& b) { return b.simulated() && glm::length(b.velocity()) < 1; },
         "ignored a velocity of [0, 0, 1e+06]"},
        {"angular velocity", [](TestWorld&, GameObject&, RigidBody& b) { b.set_angular_velocity({1e5f, 0, 0}); },
         [](GameObject&, RigidBody& b) { return glm::length(b.angular_velocity()) < 1; },
         "ignored a angular velocity"},
        {"force", [](TestWorld&, GameObject&, RigidBody& b) { b.add_force({1e20f, 0, 0}, ForceMode::impulse); },
         [](GameObject&, RigidBody& b) { return b.simulated() && glm::length(b.velocity()) < 1; },
         "ignored a force of [1e+20, 0, 0]"},
        {"torque", [](TestWorld&, GameObject&, RigidBody& b) { b.add_torque({0, 1e20f, 0}); },
         [](GameObject&, RigidBody& b) { return b.simulated() && glm::length(b.angular_velocity()) < 1; },
         "ignored a torque"},
        {"mass", [](TestWorld&, GameObject&, RigidBody& b) { b.set_mass(1e30f); },
         [](GameObject&, RigidBody& b) { return !b.simulated(); }, "mass 1e+30 kg is outside 0..1e+06 kg"},
        {"a wall moved far",
         [](TestWorld& w, GameObject&, RigidBody&) { w.object("Ground").transform().set_position({1e9f, 0, 0}); },
         [](GameObject&, RigidBody&) { return true; }, "reach past the physics world"},
        {"a wall grown huge",
         [](TestWorld& w, GameObject&, RigidBody&) { w.object("Ground").get_component<BoxCollider>()->set_size({1e20f, 1, 1}); },
         [](GameObject&, RigidBody&) { return true; }, "reach past the physics world"},
        {"a character walked off the world",
         [](TestWorld& w, GameObject&, RigidBody&) {
             // The rider starts at 99,990 and asks for 50 more along x, which would end at
             // 100,040. refresh() comes between adding the controller and moving it, so that the
             // physics world has taken the new component in first.
             GameObject& rider = w->create_object("Rider");
             rider.transform().set_position({99'990, 5, 0});
             auto& cc = rider.add_component<CharacterController>();
             w->system<PhysicsWorld>().refresh();
             cc.move({50, 0, 0});
         },
         [](GameObject&, RigidBody&) { return true; }, "reach past the physics world"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld w;
        // The wall cases look this object up by the name "Ground", so it has to exist before act
        // runs.
        ground(w);
        GameObject& o = crate(w, "Crate", {0, 0.5f, 0}, 2);
        auto& body = *o.get_component<RigidBody>();
        steps(w, 1);
        c.act(w, o, body);
        // Several steps follow, so that a value wrongly let through would have time to show up as
        // motion or as bounds out of range.
        steps(w, 3);
        EXPECT_TRUE(c.held(o, body));
        EXPECT_TRUE(w.logged(c.logged));
        EXPECT_TRUE(broadphase_in_range(w->system<PhysicsWorld>()));
    }
}

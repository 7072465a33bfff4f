// Static colliders and zones added while the game runs join the broadphase
// without a rebuild of its whole tree: each is found by the very next query
// and step, through the tree's later rebuilds (whole, and a share a step for
// a big one), and is gone once removed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "physics_scene.h"

using namespace engine;
using namespace physics_test;
using testing_support::TestWorld;

namespace {

// A field of scenery already stepped into the tree of fixed objects.
struct PlayingField : ::testing::Test {
    TestWorld w;
    PhysicsWorld* physics = nullptr;
    const Collider* floor = nullptr;
    const Collider* first_box = nullptr;

    void SetUp() override {
        floor = ground(w, 2000).get_component<BoxCollider>();
        for (int i = 0; i < 300; ++i) box({static_cast<float>(i % 20) * 6 - 60, 1, static_cast<float>(i / 20) * 6 + 20});
        first_box = w->find("Box") ? w->find("Box")->get_component<BoxCollider>() : nullptr;
        physics = &w->system<PhysicsWorld>();
        steps(w, 10);
    }

    GameObject& box(Vec3 at, bool trigger = false, const std::string& name = "Box") {
        GameObject& o = w->create_object(name);
        o.transform().set_position(at);
        auto& c = o.add_component<BoxCollider>();
        c.set_size({2, 2, 2});
        c.set_trigger(trigger);
        return o;
    }

    // What a ray straight down onto `at` from 10 m up meets first.
    const Collider* hit_from_above(Vec3 at, bool triggers = false) {
        const auto hit = physics->raycast(at + Vec3(0, 10, 0), {0, -1, 0}, 20, {.hit_triggers = triggers});
        return hit ? hit->collider : nullptr;
    }
};

// A ball resting on the ground at `at`, its listener hearing the zones it is in.
Listener& resting_ball(TestWorld& w, Vec3 at) {
    GameObject& b = w->create_object("Ball");
    b.transform().set_position(at);
    b.add_component<RigidBody>().set_use_gravity(false);
    b.add_component<BoxCollider>().set_size({0.5f, 0.5f, 0.5f});
    return b.add_component<Listener>();
}

}  // namespace

TEST_F(PlayingField, AddedStaticIsMetByTheNextQueryAndTheNextStep) {
    struct Case {
        const char* what;
        bool trigger;
        bool query_first;  // a ray before any step, else a step first
    };
    const Case cases[] = {
        {"solid box, ray before any step", false, true},
        {"solid box, ray after a step", false, false},
        {"zone, ray before any step", true, true},
        {"zone, ray after a step", true, false},
    };
    float x = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        x += 20;
        const Vec3 at{x, 1, 50};
        Listener& ball = resting_ball(w, at);
        steps(w, 3);
        ASSERT_EQ(ball.enters, 0);
        const Collider* added = box(at, c.trigger, "Added").get_component<BoxCollider>();
        if (c.query_first) {
            EXPECT_EQ(hit_from_above(at + Vec3(0.6f, 0, 0), c.trigger), added);
        }
        steps(w, 1);
        if (!c.query_first) {
            EXPECT_EQ(hit_from_above(at + Vec3(0.6f, 0, 0), c.trigger), added);
        }
        // Not a ray that ignores zones, whatever the tree holds.
        if (c.trigger) {
            EXPECT_NE(hit_from_above(at + Vec3(0.6f, 0, 0)), added);
        }
        ASSERT_FALSE(ball.events.empty());
        EXPECT_EQ(ball.events.front(), c.trigger ? "enter Added" : "hit Added");
    }
}

// Batches much bigger than the field (and past the size where the tree is
// reinserted a share a step rather than rebuilt at once), a step or two apart:
// after every batch, every box added so far and the field's own are hit.
TEST_F(PlayingField, EveryStaticStaysFoundThroughTheTreesRebuilds) {
    std::vector<std::pair<Vec3, const Collider*>> added;
    for (int batch = 0; batch < 12; ++batch) {
        for (int i = 0; i < 500; ++i) {
            const int n = static_cast<int>(added.size());
            const Vec3 at{static_cast<float>(n % 100) * 5 - 250, 1, -40 - static_cast<float>(n / 100) * 5};
            added.emplace_back(at, box(at, n % 2 == 1).get_component<BoxCollider>());
        }
        steps(w, 1 + batch % 3);
        int missed = 0;
        for (size_t k = 0; k < added.size(); k += 7)
            if (hit_from_above(added[k].first, true) != added[k].second) ++missed;
        EXPECT_EQ(missed, 0) << "after batch " << batch;
        EXPECT_EQ(hit_from_above({-60, 1, 20}), first_box) << "after batch " << batch;
    }
    // The incremental rebuild runs on for a while: still all there after it.
    steps(w, 60);
    for (const auto& [at, c] : added) ASSERT_EQ(hit_from_above(at, true), c);
}

TEST_F(PlayingField, RemovedStaticIsGoneAndItsZoneSaysSo) {
    struct Case {
        const char* what;
        bool trigger;
        int steps_before_removal;  // 0: removed before the world ever built it
    };
    const Case cases[] = {
        {"solid box removed in the frame it came", false, 0},
        {"zone removed in the frame it came", true, 0},
        {"solid box removed after it joined", false, 5},
        {"zone removed after it joined", true, 5},
    };
    float x = -300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        x -= 20;
        const Vec3 at{x, 1, 50};
        Listener& ball = resting_ball(w, at);
        GameObject& o = box(at, c.trigger, "Doomed");
        // Another added with it stays: only the removed one leaves.
        const Collider* kept = box(at + Vec3(0, 0, 8), c.trigger, "Kept").get_component<BoxCollider>();
        // Taken out at once, so in the first case before any step or query built it.
        steps(w, c.steps_before_removal);
        o.get_component<BoxCollider>()->set_enabled(false);
        steps(w, 2);
        EXPECT_EQ(hit_from_above(at + Vec3(0.6f, 0, 0), true), floor);
        EXPECT_EQ(hit_from_above(at + Vec3(0.6f, 0, 8), true), kept);
        if (c.trigger && c.steps_before_removal > 0) {
            EXPECT_EQ(ball.events, (std::vector<std::string>{"enter Doomed", "exit Doomed"}));
        } else if (c.trigger) {
            EXPECT_TRUE(ball.events.empty());
        }
    }
}

// A collider added during play under a body already in the world is part of
// that body, not a new static, though nothing else about the world changed.
TEST_F(PlayingField, ColliderAddedUnderAMovingBodyRidesWithIt) {
    GameObject& cart = w->create_object("Cart");
    cart.transform().set_position({300, 5, 0});
    RigidBody& body = cart.add_component<RigidBody>();
    body.set_use_gravity(false);
    cart.add_component<BoxCollider>();
    steps(w, 5);
    body.set_velocity({0, 0, 5});
    GameObject& bumper = w->create_object("Bumper", &cart);
    bumper.transform().set_local_position({0, 0, 2});
    const Collider& added = bumper.add_component<BoxCollider>();
    steps(w, 50);  // a second at 5 m/s
    const auto hit = physics->raycast({300, 20, 7}, {0, -1, 0}, 30);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &added);
    EXPECT_EQ(added.attached_rigidbody(), &body);
    EXPECT_EQ(hit_from_above({300, 5, 2}), floor) << "nothing left where it was added";
}

/*
 * Checks colliders through their effects in a running world: log lines, resting heights, bounds
 * and ray hits. Each test builds its own TestWorld, places objects, then either queries at once or
 * steps the simulation first. Together they cover shapes that must be refused, bounds under scale
 * and offset, meshes given directly or by name, and static colliders that have to follow their
 * object and its parents.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "physics_scene.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/sphere_collider.h"
#include "platform/physics/terrain_collider.h"

using namespace engine;
using namespace physics_test;
using testing_support::TestWorld;

TEST(Colliders, DegenerateShapesAreLoggedOnceAndLeftOut) {
    // Each case attaches one unusable collider and returns it. The NaN size needs its own case
    // because NaN compares false with everything, so a plain "<= 0" test would let it through.
    struct Case {
        const char* what;
        std::function<Collider&(GameObject&)> add;
    } cases[] = {
        {"flat box", [](GameObject& o) -> Collider& { auto& c = o.add_component<BoxCollider>(); c.set_size({0, 1, 1}); return c; }},
        {"negative box", [](GameObject& o) -> Collider& { auto& c = o.add_component<BoxCollider>(); c.set_size({-1, 1, 1}); return c; }},
        {"box of nothing", [](GameObject& o) -> Collider& { auto& c = o.add_component<BoxCollider>(); c.set_size({NAN, 1, 1}); return c; }},
        {"no radius", [](GameObject& o) -> Collider& { auto& c = o.add_component<SphereCollider>(); c.set_radius(0); return c; }},
        {"capsule", [](GameObject& o) -> Collider& { auto& c = o.add_component<CapsuleCollider>(); c.set_radius(-1); return c; }},
        {"capsule axis", [](GameObject& o) -> Collider& { auto& c = o.add_component<CapsuleCollider>(); c.set_direction(3); return c; }},
        {"no triangles", [](GameObject& o) -> Collider& { return o.add_component<MeshCollider>(); }},
        {"unknown mesh", [](GameObject& o) -> Collider& { auto& c = o.add_component<MeshCollider>(); c.set_mesh("nope"); return c; }},
        {"no terrain", [](GameObject& o) -> Collider& { return o.add_component<TerrainCollider>(); }},
        {"zero scale", [](GameObject& o) -> Collider& { o.transform().set_local_scale({1, 0, 1}); return o.add_component<BoxCollider>(); }},
    };
    for (const Case& c : cases) {
        // A new world for each case keeps the log count below free of lines from earlier cases.
        TestWorld w;
        ground(w);
        GameObject& o = w->create_object("Bad Shape");
        o.transform().set_position({0, 3, 0});
        o.add_component<RigidBody>();
        Collider& collider = c.add(o);
        // A sound neighbour, which must still come to rest normally beside the refused shape.
        GameObject& fine = crate(w, "Fine", {5, 3, 0});
        steps(w, 60);
        int lines = 0;
        for (const auto& l : w.log()) lines += l.find("on 'Bad Shape'") != std::string::npos;
        // Sixty steps have run, so a report repeated at every step would show up here as many
        // lines.
        EXPECT_EQ(lines, 1) << c.what;
        EXPECT_FALSE(collider.in_world()) << c.what;
        EXPECT_TRUE(std::isfinite(o.transform().position().y)) << c.what;  // the body falls on, shapeless
        EXPECT_NEAR(fine.transform().position().y, 0.5f, 0.05f) << c.what;
    }
}

TEST(Colliders, BoundsFollowScaleAndCenter) {
    TestWorld w;
    GameObject& o = w->create_object("Box");
    o.transform().set_position({1, 2, 3});
    o.transform().set_local_scale({2, 1, 1});
    auto& box = o.add_component<BoxCollider>();
    box.set_center({0.5f, 0, 0});
    box.set_size({1, 2, 4});
    // Read without a step. The centre offset is scaled too: x is 1 + 0.5 * 2 = 2 and the width 1 *
    // 2 = 2, while the top is 2 + 2 / 2 = 3.
    const ShapeBounds b = box.bounds();
    EXPECT_NEAR(b.center.x, 2, 1e-4f);
    EXPECT_NEAR(b.size().x, 2, 1e-3f);
    EXPECT_NEAR(b.size().z, 4, 1e-3f);
    EXPECT_NEAR(b.max().y, 3, 1e-3f);
}

TEST(Colliders, MeshFromTrianglesOrByName) {
    // Three points per triangle; despite the name, the two triangles form a flat 10 by 10 square
    // at height 0.
    const std::vector<Vec3> ramp = {{-5, 0, -5}, {5, 0, 5}, {5, 0, -5}, {-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}};
    // Registered on the class and not on a world, before any collider asks for the name.
    MeshCollider::register_mesh("Floor", ramp);
    TestWorld w;
    GameObject& a = w->create_object("Listed");
    a.add_component<MeshCollider>().set_triangles(ramp);
    GameObject& b = w->create_object("Named");
    // Covers x from 15 to 25, well clear of the listed mesh at -5 to 5, so each check can meet
    // only its own mesh.
    b.transform().set_position({20, 1, 0});
    b.add_component<MeshCollider>().set_mesh("Floor");
    GameObject& ball = w->create_object("Ball");
    ball.transform().set_position({20, 3, 0});
    ball.add_component<RigidBody>();
    ball.add_component<SphereCollider>().set_radius(0.5f);
    auto& physics = w->system<PhysicsWorld>();
    std::optional<RaycastHit> hit;
    // Cast before any step, so the mesh must already be open to queries. It asserts because the
    // next lines read the hit.
    ASSERT_TRUE(hit = physics.raycast({2, 3, 1}, {0, -1, 0}, 10));
    EXPECT_EQ(hit->game_object(), &a);
    EXPECT_NEAR(hit->distance, 3, 1e-3f);
    steps(w, 100);
    // Mesh height 1 plus the ball's radius 0.5.
    EXPECT_NEAR(ball.transform().position().y, 1.5f, 0.05f);  // rests on the named mesh
}

// Static colliders are looked at only when their object (or one above it)
// moves; every kind of move still reaches Bullet by the next step, also for a
// second collider on the same object once the first has left.
TEST(Colliders, StaticCollidersFollowEveryMoveOfTheirObject) {
    TestWorld w;
    GameObject& base = w->create_object("Base");
    GameObject& post = w->create_object("Post", &base);
    auto& zone = post.add_component<BoxCollider>();
    zone.set_size({2, 2, 2});
    zone.set_trigger(true);
    auto& solid = post.add_component<BoxCollider>();
    solid.set_size({1, 1, 1});
    PhysicsWorld& physics = w->system<PhysicsWorld>();
    // Looks straight down from height 10 at the given x and returns the collider met first, or
    // null. Triggers count only when asked for.
    auto hit_at = [&](float x, bool triggers) -> Collider* {
        const auto hit = physics.raycast({x, 10, 0}, {0, -1, 0}, 20, {.hit_triggers = triggers});
        return hit ? hit->collider : nullptr;
    };
    struct Move {
        const char* what;
        std::function<void()> act;
        float x;  // where the post stands afterwards
    };
    // The moves build on each other, so their order matters. Post x is base x + scale * local x: 0
    // + 5 = 5, then -5 + 5 = 0, then -5 + 2 * 5 = 5, then -5 + 2 * 1 = -3.
    const Move moves[] = {
        {"the post itself", [&] { post.transform().set_local_position({5, 0, 0}); }, 5},
        {"its parent", [&] { base.transform().set_position({-5, 0, 0}); }, 0},
        {"its parent's scale", [&] { base.transform().set_local_scale({2, 2, 2}); }, 5},
        {"after the zone left", [&] { zone.set_enabled(false); post.transform().set_local_position({1, 0, 0}); }, -3},
    };
    // Lets the colliders settle in their first place, so that each move below is a change to an
    // existing static collider.
    steps(w, 1);
    for (const Move& m : moves) {
        m.act();
        steps(w, 1);
        EXPECT_EQ(hit_at(m.x, false), &solid) << m.what;
        EXPECT_EQ(hit_at(m.x + 20, false), nullptr) << m.what;
    }
    // At scale 1 the solid would reach only 0.5 m from its centre, and this ray would miss.
    EXPECT_EQ(hit_at(-3 + 0.9f, false), &solid);  // two metres wide at scale 2
    // Enabled again before the post moves, so the returning zone must follow this move as well.
    zone.set_enabled(true);
    post.transform().set_local_position({0, 0, 0});
    steps(w, 1);
    // The post is back at x = -5. An offset of 1.5 m lies outside the solid's 1 m half width but
    // inside the zone's 2 m, so only the zone can answer.
    EXPECT_EQ(hit_at(-5 + 1.5f, true), &zone);  // the zone is four metres wide, the solid two
}

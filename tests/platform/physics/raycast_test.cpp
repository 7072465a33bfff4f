#include <gtest/gtest.h>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "physics_scene.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics_entry.h"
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
    zone(w, "Zone", {0, 1, 2}, {1, 1, 1});
    auto& physics = w->system<PhysicsWorld>();
    std::optional<RaycastHit> hit;
    ASSERT_TRUE(hit = physics.raycast({0, 1, 0}, {0, 0, 2}, 100));  // direction need not be unit
    EXPECT_EQ(hit->game_object(), &near_box);
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit->point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit->normal.z, -1, 1e-3f);
    const QueryFilter zones_too{.hit_triggers = true};
    ASSERT_TRUE(hit = physics.raycast({0, 1, 0}, {0, 0, 1}, 100, zones_too));
    EXPECT_EQ(hit->game_object()->name(), "Zone");
    EXPECT_FALSE(physics.raycast({0, 1, 0}, {0, 0, 1}, 4));     // too short
    EXPECT_FALSE(physics.raycast({0, 1, 0}, {0, 0, 0}, 100));   // no direction
    ASSERT_TRUE(hit = physics.raycast({0, 5, 0}, {0, -1, 0}, 100));
    EXPECT_EQ(hit->game_object()->name(), "Ground");
    EXPECT_NEAR(hit->normal.y, 1, 1e-3f);
}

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
    std::optional<RaycastHit> hit;
    ASSERT_TRUE(hit = physics.raycast({0, 5, -2}, {0, -1, 0}, 10));
    EXPECT_EQ(hit->game_object(), &bed);
    EXPECT_EQ(hit->rigidbody(), car.get_component<RigidBody>());
    ASSERT_TRUE(hit = physics.raycast({0, 5, 2}, {0, -1, 0}, 10));
    EXPECT_EQ(hit->game_object(), &cab);
    ASSERT_TRUE(hit = physics.sphere_cast({0, 5, 2}, 0.25f, {0, -1, 0}, 10));
    EXPECT_EQ(hit->game_object(), &cab);
    EXPECT_NEAR(hit->distance, 4.25f, 0.05f);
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
    std::optional<RaycastHit> hit;
    ASSERT_TRUE(hit = physics.raycast({0, 5, 0}, {0, -1, 0}, 10));  // builds the body's entry
    const PhysicsEntry* own = body.entry();
    ASSERT_NE(own, nullptr);
    // A second collider changes the body's shape: the cast's refresh rebuilds (frees) `own`.
    GameObject& bumper = w->create_object("Bumper", &car);
    bumper.add_component<SphereCollider>();
    ASSERT_TRUE(hit = physics.sphere_cast({0, 5, 0}, 0.25f, {0, -1, 0}, 10, {.ignore = own}));
    EXPECT_EQ(hit->game_object()->name(), "Ground");
}

// An entry taken before its body left the world is freed: a query told to pass
// through it compares it and never reads it (the sanitizer build sees a read),
// and passes through nothing (a car's box left standing without its body is hit).
TEST(Raycast, AQueryPastAnEntryWhoseBodyLeftReadsNothingOfIt) {
    struct Case {
        const char* how;
        std::function<void(TestWorld&, GameObject&)> leave;
        const char* first_hit;
    };
    const Case cases[] = {
        {"its body disabled", [](TestWorld&, GameObject& car) { car.get_component<RigidBody>()->set_enabled(false); }, "Car"},
        {"its object destroyed", [](TestWorld& w, GameObject& car) { w->destroy(car); w.frames(1); }, "Ground"},
        {"its collider removed", [](TestWorld& w, GameObject& car) {
             w->destroy(*car.get_component<BoxCollider>());
             w.frames(1);
         }, "Ground"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        TestWorld w;
        ground(w);
        GameObject& car = w->create_object("Car");
        car.transform().set_position({0, 2, 0});
        car.add_component<RigidBody>().set_use_gravity(false);
        car.add_component<BoxCollider>();
        auto& physics = w->system<PhysicsWorld>();
        physics.refresh();
        const PhysicsEntry* stale = car.get_component<RigidBody>()->entry();
        ASSERT_NE(stale, nullptr);
        c.leave(w, car);
        const QueryFilter past{.ignore = stale};
        const auto ray = physics.raycast({0, 5, 0}, {0, -1, 0}, 10, past);
        ASSERT_TRUE(ray);
        EXPECT_EQ(ray->game_object()->name(), c.first_hit);
        PhysicsWorld::Ray down{{0, 5, 0}, {0, -1, 0}, 10, {}};
        physics.raycast(std::span(&down, 1), past);
        EXPECT_TRUE(down.hit);
        EXPECT_TRUE(physics.sphere_cast({0, 5, 0}, 0.25f, {0, -1, 0}, 10, past));
    }
}

namespace {

void expect_same_answer(const PhysicsWorld::Ray& batched, const std::optional<RaycastHit>& alone, int ray) {
    SCOPED_TRACE("ray " + std::to_string(ray));
    ASSERT_EQ(batched.hit.has_value(), alone.has_value());
    if (!alone) return;
    EXPECT_EQ(batched.hit->collider, alone->collider);
    // Bit for bit: the same tests in the same order.
    EXPECT_EQ(batched.hit->distance, alone->distance);
    EXPECT_EQ(batched.hit->point, alone->point);
    EXPECT_EQ(batched.hit->normal, alone->normal);
}

// Two boxes, the second `offset_x` along and half as tall, whose top faces lie
// in one plane at y = 1: rays straight down meet both at once, a tie.
void coplanar_slabs(TestWorld& w, Vec3 at, float size, float offset_x) {
    GameObject& a = w->create_object("Slab A");
    a.transform().set_position(at + Vec3(0, 0.5f, 0));
    a.add_component<BoxCollider>().set_size({size, 1, size});
    GameObject& b = w->create_object("Slab B");
    b.transform().set_position(at + Vec3(offset_x, 0.75f, 0));
    b.add_component<BoxCollider>().set_size({size, 0.5f, size});
}

}  // namespace

// Rays cast together answer as each would alone: nearest solid, the ignored
// body and zones passed through, ties between coplanar boxes settled alike,
// rays that cannot be cast answering nothing without disturbing the rest.
TEST(Raycast, RaysCastTogetherAnswerAsEachAlone) {
    TestWorld w;
    ground(w);
    for (int i = 0; i < 12; ++i) {
        GameObject& post = w->create_object("Post " + std::to_string(i));
        post.transform().set_position({-9.0f + 1.7f * i, 1, 4.0f + static_cast<float>(i % 3)});
        post.transform().set_rotation(glm::angleAxis(0.3f * i, Vec3(0, 1, 0)));
        post.add_component<BoxCollider>().set_size({0.6f, 2, 0.6f});
    }
    for (int i = 0; i < 4; ++i) {
        GameObject& ball = w->create_object("Ball " + std::to_string(i));
        ball.transform().set_position({-6.0f + 4.0f * i, 0.5f, -4});
        ball.add_component<SphereCollider>();
    }
    coplanar_slabs(w, {0, 0, 10}, 4, 1);
    zone(w, "Zone", {0, 1, 2}, {3, 3, 1});
    crate(w, "Crate", {3, 0.5f, 0});
    GameObject& car = w->create_object("Car");
    car.transform().set_position({0, 1, 0});
    auto& body = car.add_component<RigidBody>();
    body.set_use_gravity(false);
    car.add_component<BoxCollider>().set_size({2, 1.5f, 4});
    auto& physics = w->system<PhysicsWorld>();

    const Vec3 ways[] = {{0, 0, 1}, {1, 0, 1}, {1, 0, 0}, {0, -1, 0}, {0.3f, -1, 2}, {-1, 0, 0.2f}, {0, 0, -1}};
    const Vec3 froms[] = {{0, 1, 0}, {-2, 1.5f, 1}, {0.5f, 3, 10}, {0, 1, -1}, {-5, 0.5f, 6}};
    auto check_all = [&] {
        physics.refresh();
        const PhysicsEntry* own = body.entry();
        ASSERT_NE(own, nullptr);
        int ray = 0;
        for (const Vec3& from : froms)
            for (const Vec3& way : ways) {
                PhysicsWorld::Ray rays[5];
                for (int k = 0; k < 3; ++k) {
                    rays[k].origin = from + Vec3(0, 0, 0.4f * (k - 1));
                    rays[k].direction = way;
                    rays[k].max_distance = 4.0f + 4.0f * k;
                }
                rays[3].origin = from;  // no direction: nothing
                rays[3].direction = Vec3(0);
                rays[3].max_distance = 10;
                rays[4].origin = from;  // so nearly along one axis that Bullet's inverse overflows
                rays[4].direction = way + Vec3(0, 1e-39f, 0);
                rays[4].max_distance = 10;
                physics.raycast(rays, {.ignore = own});
                for (const PhysicsWorld::Ray& r : rays)
                    expect_same_answer(r, physics.raycast(r.origin, r.direction, r.max_distance, {.ignore = own}),
                                       ray++);
            }
    };
    check_all();  // every object still in the broadphase's tree of new ones
    steps(w, 5);  // the fixed ones in their own tree, rebuilt whole
    check_all();

    PhysicsWorld::Ray down;  // the coplanar slabs: a tie, settled as alone
    down.origin = {0.5f, 3, 10};
    down.direction = {0, -1, 0};
    down.max_distance = 10;
    physics.raycast(std::span(&down, 1), {.ignore = body.entry()});
    ASSERT_TRUE(down.hit);
    EXPECT_NEAR(down.hit->distance, 2, 1e-5f);
}

// Solids-only rays find fixed objects through a grid of them, not Bullet's
// tree; a ray that takes zones too still walks the tree. With no zones about,
// both must answer alike, bit for bit and in ties, as objects come, move, go
// and bodies fall asleep (Bullet then files them with the fixed objects).
TEST(Raycast, RaysForSolidsFindFixedObjectsAsTheTreeWalkDoes) {
    TestWorld w;
    ground(w, 400);  // big: in every query
    std::vector<GameObject*> posts;
    for (int i = 0; i < 40; ++i) {
        GameObject& post = w->create_object("Post " + std::to_string(i));
        post.transform().set_position({-30.0f + 1.5f * i, 1, 3.0f + 7.0f * static_cast<float>(i % 4)});
        post.transform().set_rotation(glm::angleAxis(0.2f * i, Vec3(0, 1, 0)));
        post.add_component<BoxCollider>().set_size({0.5f, 2, 0.5f + 0.3f * static_cast<float>(i % 5)});
        posts.push_back(&post);
    }
    coplanar_slabs(w, {0, 0, -8}, 6, 2);
    GameObject& rock = w->create_object("Rock");
    rock.transform().set_position({-4, 0.5f, -3});
    rock.add_component<SphereCollider>();
    GameObject& crate_at_rest = crate(w, "Crate", {5, 0.5f, -3});
    GameObject& car = w->create_object("Car");
    car.transform().set_position({0, 1.2f, 8});
    auto& body = car.add_component<RigidBody>();
    body.set_kinematic(true);
    car.add_component<BoxCollider>().set_size({2, 1.5f, 4});
    auto& physics = w->system<PhysicsWorld>();

    auto check_all = [&](const char* when) {
        SCOPED_TRACE(when);
        physics.refresh();
        const PhysicsEntry* own = body.entry();
        ASSERT_NE(own, nullptr);
        int ray = 0;
        for (float x = -32; x <= 32; x += 3.1f)
            for (float z = -12; z <= 28; z += 3.7f)
                for (const Vec3& way : {Vec3(0, -1, 0), Vec3(0, 0, 1), Vec3(1, -0.1f, 0.5f), Vec3(-0.4f, 0, -1)}) {
                    PhysicsWorld::Ray together[2];
                    together[0].origin = {x, 1.0f + 0.1f * static_cast<float>(ray % 7), z};
                    together[0].direction = way;
                    together[0].max_distance = 8;
                    together[1] = together[0];
                    together[1].origin.z += 0.4f;
                    physics.raycast(together, {.ignore = own});
                    for (const PhysicsWorld::Ray& r : together) {
                        const QueryFilter walk_tree{.hit_triggers = true, .ignore = own};
                        expect_same_answer(r, physics.raycast(r.origin, r.direction, r.max_distance, walk_tree), ray);
                        expect_same_answer(r, physics.raycast(r.origin, r.direction, r.max_distance, {.ignore = own}),
                                           ray);
                        ++ray;
                    }
                }
    };
    check_all("all new");
    steps(w, 5);
    check_all("settled");
    crate_at_rest.get_component<RigidBody>()->sleep();
    steps(w, 5);
    check_all("the crate asleep");
    posts[7]->transform().set_position({0, 1, -3});  // into the middle of things
    posts[8]->transform().set_position({100, 1, 100});
    steps(w, 1);
    check_all("two posts moved");
    steps(w, 5);
    check_all("the posts settled again");
    w->destroy(*posts[9]);
    w->destroy(rock);
    steps(w, 3);
    check_all("a post and the rock gone");

    std::optional<RaycastHit> hit;  // and the moved post is found where it went
    ASSERT_TRUE(hit = physics.raycast({0, 1, -6}, {0, 0, 1}, 5));
    EXPECT_EQ(hit->game_object(), posts[7]);
}

// The world's rays at a pine's trunk, a ball and a traffic car (a body whose
// box sits off its centre) answer as Bullet's own ray test of the world did:
// the same object, the point to its 1 mm slack, the same normal.
TEST(Raycast, CurvedShapesAndBodyPartsAnswerAsBulletsOwnRayTest) {
    TestWorld w;
    GameObject& pine = w->create_object("Pine");
    pine.transform().set_position({-3, 0, 6});
    auto& trunk = pine.add_component<CapsuleCollider>();
    trunk.set_radius(0.4f);
    trunk.set_height(6);
    trunk.set_center({0, 3, 0});
    GameObject& ball = w->create_object("Ball");
    ball.transform().set_position({3, 1, 5});
    ball.add_component<SphereCollider>().set_radius(0.7f);
    GameObject& car = w->create_object("Car");
    car.transform().set_position({0, 1, 9});
    car.transform().set_rotation(glm::angleAxis(0.4f, Vec3(0, 1, 0)));
    car.add_component<RigidBody>().set_kinematic(true);
    auto& hull = car.add_component<BoxCollider>();
    hull.set_center({0, -0.15f, 0});
    hull.set_size({1.9f, 2, 4.2f});
    auto& physics = w->system<PhysicsWorld>();
    physics.refresh();

    int n = 0;
    for (const Vec3 target : {Vec3(-3, 2, 6), Vec3(-3, 5.8f, 6.1f), Vec3(3, 1.3f, 5.2f), Vec3(0.5f, 1.5f, 9),
                              Vec3(-0.7f, 0.2f, 10.5f)})
        for (const Vec3 from : {Vec3(0, 1, 0), Vec3(0, 8, 2), Vec3(-8, 3, 9), Vec3(6, 0.5f, 14)}) {
            SCOPED_TRACE("ray " + std::to_string(n++));
            const Vec3 way = target - from;
            const float reach = glm::length(way) + 3;
            const auto hit = physics.raycast(from, way, reach);
            const btVector3 a = to_bt(from), b = to_bt(from + glm::normalize(way) * reach);
            btCollisionWorld::ClosestRayResultCallback bullet(a, b);
            bullet.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
            bullet.m_collisionFilterGroup = physics_group::all;  // as the world's own queries ask
            bullet.m_collisionFilterMask = physics_group::solids;
            physics.bullet().rayTest(a, b, bullet);
            ASSERT_EQ(hit.has_value(), bullet.hasHit());
            if (!hit) continue;
            EXPECT_EQ(hit->collider->entry(), entry_of(bullet.m_collisionObject));
            EXPECT_LE(glm::length(hit->point - to_vec(bullet.m_hitPointWorld)), 2e-3f);
            EXPECT_GT(glm::dot(hit->normal, glm::normalize(to_vec(bullet.m_hitNormalWorld))), 0.999f);
        }
}

/*
 * Checks how a CharacterController walks, by moving it in 0.1 m steps over boxes laid on a flat
 * ground. The fixture sets the controller down first, then each test adds its obstacles and reads
 * the object's transform to see where the walk ended. Only the zone test goes on stepping the
 * physics loop; in the others the moves themselves have to notice boxes added since the last step.
 */
#include <gtest/gtest.h>

#include "physics_scene.h"
#include "platform/physics/character_controller.h"

using namespace engine;
using namespace physics_test;
using testing_support::TestWorld;

namespace {

struct Walker : ::testing::Test {
    TestWorld w;
    GameObject* horse = nullptr;
    CharacterController* cc = nullptr;
    void SetUp() override {
        ground(w);
        horse = &w->create_object("Horse");
        cc = &horse->add_component<CharacterController>();
        steps(w, 1);
        cc->move({0, -0.1f, 0});  // find the ground
    }
    // Walks in small steps, as a frame loop would.
    void walk(Vec3 per_step, int n) {
        for (int i = 0; i < n; ++i) cc->move(per_step);
    }
    GameObject& block(Vec3 at, Vec3 size, Vec3 euler = {0, 0, 0}) {
        GameObject& b = w->create_object("Block");
        b.transform().set_position(at);
        b.transform().set_euler_angles(euler);
        b.add_component<BoxCollider>().set_size(size);
        return b;
    }
};

}  // namespace

TEST_F(Walker, WalksOnFlatGroundAndStaysOnIt) {
    EXPECT_TRUE(cc->is_grounded());
    walk({0, 0, 0.1f}, 50);
    EXPECT_NEAR(horse->transform().position().z, 5, 1e-3f);
    EXPECT_NEAR(horse->transform().position().y, 0, 0.05f);
    EXPECT_TRUE(cc->is_grounded());
}

TEST_F(Walker, WallStopsItAndItSlidesAlong) {
    block({0, 1, 3}, {10, 2, 1});  // wall face at z = 2.5
    walk({0, 0, 0.1f}, 50);
    EXPECT_NEAR(horse->transform().position().z, 2.0f, 0.05f);  // radius 0.5 short of the face
    EXPECT_TRUE(cc->collision_flags() & CharacterController::sides);
    // Twenty moves of 0.1 make 2 m along x, well inside the wall's end at x = 5, so the x part
    // must survive in full while the z part is blocked.
    walk({0.1f, 0, 0.1f}, 20);  // at an angle: slides along it
    EXPECT_NEAR(horse->transform().position().x, 2, 0.05f);
    EXPECT_NEAR(horse->transform().position().z, 2.0f, 0.05f);
}

TEST_F(Walker, ClimbsGentleSlopesAndStepsButNotSteepOnes) {
    block({0, 0.1f, 3}, {4, 0.2f, 2});      // a 0.2 m step
    walk({0, 0, 0.1f}, 35);
    EXPECT_NEAR(horse->transform().position().y, 0.2f, 0.05f);
    EXPECT_GT(horse->transform().position().z, 3.0f);

    horse->transform().set_position({20, 0, 0});
    block({20, 1.37f, 5.5f}, {4, 0.2f, 8}, {-20, 0, 0});  // 20 degrees up along +z, from z = 1.7
    walk({0, 0, 0.1f}, 60);
    // At most 4.3 m of the 6 m walk lies over the ramp, a climb of about 1.5 m at 20 degrees, so
    // 0.8 leaves room for lost motion.
    EXPECT_GT(horse->transform().position().y, 0.8f);  // walked up it

    horse->transform().set_position({40, 0, 0});
    cc->move({0, -0.1f, 0});
    block({40, 3.46f, 3}, {4, 0.2f, 8}, {-60, 0, 0});  // too steep, from z = 1
    walk({0, 0, 0.1f}, 60);
    EXPECT_LT(horse->transform().position().y, 0.4f);
}

TEST_F(Walker, ZonesSeeIt) {
    GameObject& z = zone(w, "Truck Door", {0, 1, 4}, {2, 2, 2});
    auto& heard = z.add_component<Listener>();
    // 80 moves make 8 m, through the zone from z = 3 to 5 and out again.
    for (int i = 0; i < 80; ++i) {
        cc->move({0, 0, 0.1f});
        steps(w, 1);
    }
    EXPECT_EQ(heard.enters, 1);
    EXPECT_EQ(heard.exits, 1);
    EXPECT_EQ(heard.last_root, "Horse");
}

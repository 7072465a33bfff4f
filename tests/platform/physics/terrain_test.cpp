#include <gtest/gtest.h>

#include "physics_scene.h"
#include "platform/physics/terrain.h"
#include "platform/physics/terrain_collider.h"

using namespace engine;
using namespace physics_test;
using testing_support::TestWorld;

namespace {

struct TerrainScene : ::testing::Test {
    TestWorld w;
    Terrain* terrain = nullptr;
    void SetUp() override {
        GameObject& o = w->create_object("Terrain");
        o.transform().set_position({-50, 0, -50});
        terrain = &o.add_component<Terrain>();
        terrain->set_size({100, 10, 100});
        terrain->set_heightmap_resolution(11);   // a sample every 10 m
        terrain->set_alphamap_resolution(20, 3);  // a cell every 5 m
        o.add_component<TerrainCollider>();
    }
};

}  // namespace

TEST_F(TerrainScene, HeightBlocksRoundTripAndClipAtTheEdge) {
    HeightBlock block(2, 3);  // 2 columns (x), 3 rows (z)
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c) block.at(r, c) = 0.1f * (r * 2 + c + 1);
    terrain->set_heights(4, 5, block);
    EXPECT_FLOAT_EQ(terrain->height_sample(5, 7), 0.6f);  // column 5, row 7
    const HeightBlock back = terrain->get_heights(4, 5, 2, 3);
    EXPECT_EQ(back.values, block.values);
    w.clear_log();
    terrain->set_heights(10, 10, block);  // one cell inside, the rest outside
    EXPECT_FLOAT_EQ(terrain->height_sample(10, 10), 0.1f);
    EXPECT_TRUE(w.logged("Terrain on 'Terrain': height block at (10, 10)"));
    const HeightBlock outside = terrain->get_heights(-3, -3, 2, 2);
    EXPECT_EQ(outside.values, std::vector<float>(4, 0.0f));
}

TEST_F(TerrainScene, AlphaBlocksHoldOneWeightPerLayer) {
    const AlphaBlock start = terrain->get_alphamaps(0, 0, 1, 1);
    EXPECT_EQ(start.values, (std::vector<float>{1, 0, 0}));  // the first layer covers everything
    AlphaBlock paint(3, 2, 3);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) paint.at(r, c, 2) = 1;
    terrain->set_alphamaps(18, 19, paint);  // runs past the right and top edges
    const AlphaBlock back = terrain->get_alphamaps(18, 19, 2, 1);
    EXPECT_EQ(back.values, (std::vector<float>{0, 0, 1, 0, 0, 1}));
    EXPECT_EQ(terrain->get_alphamaps(17, 19, 1, 1).values, (std::vector<float>{1, 0, 0}));
}

TEST_F(TerrainScene, ColliderFollowsHeightChanges) {
    auto& physics = w->system<PhysicsWorld>();
    std::optional<RaycastHit> hit;
    ASSERT_TRUE(hit = physics.raycast({0, 20, 0}, {0, -1, 0}, 50));
    EXPECT_NEAR(hit->point.y, 0, 1e-3f);
    HeightBlock hill(1, 1);
    hill.at(0, 0) = 0.5f;
    terrain->set_heights(5, 5, hill);  // the sample at the terrain's middle, 5 m up
    ASSERT_TRUE(hit = physics.raycast({0, 20, 0}, {0, -1, 0}, 50));
    EXPECT_NEAR(hit->point.y, 5, 1e-3f);
    EXPECT_NEAR(terrain->sample_height({0, 0, 0}), 5, 1e-4f);
    // Half way to the next sample along x the surface is half as high, for the
    // collider and the sampler alike.
    ASSERT_TRUE(hit = physics.raycast({5, 20, 0}, {0, -1, 0}, 50));
    EXPECT_NEAR(hit->point.y, 2.5f, 1e-3f);
    EXPECT_NEAR(terrain->sample_height({5, 0, 2}), 2.5f, 1e-4f);
}

TEST_F(TerrainScene, ABoxComesToRestOnTheTerrain) {
    HeightBlock slope(11, 11);
    for (int r = 0; r < 11; ++r)
        for (int c = 0; c < 11; ++c) slope.at(r, c) = 0.02f * c;  // 1 m over 50 m along x
    terrain->set_heights(0, 0, slope);
    GameObject& box = crate(w, "Crate", {0, 3, 0}, 10);
    steps(w, 150);
    EXPECT_NEAR(box.transform().position().y, terrain->sample_height({0, 0, 0}) + 0.5f, 0.1f);
}

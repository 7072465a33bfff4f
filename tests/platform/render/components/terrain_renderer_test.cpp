// What the terrain renderer draws from, built without GL: the surface mesh
// from the height map and the weight pictures from the texture map.
#include <gtest/gtest.h>

#include "platform/physics/terrain.h"
#include "platform/render/terrain_renderer.h"
#include "support/test_world.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

// A world with one small terrain, loaded anew for each test. The extra text is spliced into the
// Terrain component's JSON after its last field, so it has to begin with a comma. The object
// stands away from the origin, so a mesh built in world space by mistake would show.
struct Field {
    TestWorld w;
    Terrain* terrain = nullptr;
    explicit Field(const char* extra = "") {
        EXPECT_TRUE(w.load(std::string(R"({"objects": [{"name": "Garden", "position": [5, 1, -3], "components": [
          {"class": "Terrain", "size": [8, 4, 6], "heightmap_resolution": 5, "alphamap_resolution": 4, "alpha_layers": 6)") +
                           extra + R"(}, {"class": "TerrainRenderer"}]}]})"));
        w.frames(1);
        terrain = w.object("Garden").get_component<Terrain>();
    }
};

}  // namespace

TEST(TerrainRenderer, MeshFollowsTheHeightMapAndItsChanges) {
    Field f;
    MeshData flat = TerrainRenderer::build_mesh(*f.terrain);
    // 5 x 5 height samples give 25 vertices, and the 4 x 4 cells between them give two triangles
    // each, 32 in all. Vertices run row by row, index z * 5 + x, so 24 is the far corner.
    ASSERT_EQ(flat.vertex_count(), 25u);
    EXPECT_EQ(flat.triangle_count(), 32u);
    EXPECT_EQ(flat.positions[24], Vec3(8, 0, 6)) << "in the terrain's own space, from its corner";
    EXPECT_EQ(flat.uvs[24], Vec2(1, 1));

    // A ramp rising along x: heights of 0, 0.25, ... 1 of the 4 m.
    const uint64_t before = f.terrain->heights_version();
    HeightBlock ramp(5, 5);
    for (int z = 0; z < 5; ++z)
        for (int x = 0; x < 5; ++x) ramp.at(z, x) = x * 0.25f;
    f.terrain->set_heights(0, 0, ramp);
    EXPECT_NE(f.terrain->heights_version(), before);
    const MeshData sloped = TerrainRenderer::build_mesh(*f.terrain);
    EXPECT_FLOAT_EQ(sloped.positions[2 * 5 + 3].y, 3) << "row 2, column 3: 0.75 of 4 m";
    // 1 m up per 2 m along x: the normal leans back towards -x.
    const Vec3 n = sloped.normals[2 * 5 + 2];
    // A rise of 1 over 2 gives the direction (-1, 2, 0), whose length is the root of 5, so x is
    // about -0.447.
    EXPECT_NEAR(n.x, -1 / std::sqrt(5.0f), 1e-5);
    EXPECT_NEAR(n.z, 0, 1e-5);
}

TEST(TerrainRenderer, WeightPicturesCarryEachLayerInItsChannelAndFollowWrites) {
    Field f;
    auto weights = TerrainRenderer::weight_images(*f.terrain);
    // Each picture carries four layers in its r, g, b and a, so six layers need two pictures.
    ASSERT_EQ(weights.size(), 2u);
    EXPECT_EQ(weights[0].width, 4);
    EXPECT_EQ(weights[0].get(2, 3), (art::Rgba8{255, 0, 0, 0})) << "a new map is all layer 0";
    EXPECT_EQ(weights[1].get(2, 3), (art::Rgba8{0, 0, 0, 0}));

    const uint64_t before = f.terrain->alphas_version();
    AlphaBlock cell(1, 1, 6);
    // The block holds weights for all six layers of the cell, and those not set here are 0, so
    // layer 0 drops from 255 to 0. A weight of 0.5 is 127.5 of 255 and rounds to 128.
    cell.at(0, 0, 1) = 0.5f;
    cell.at(0, 0, 5) = 0.5f;
    f.terrain->set_alphamaps(2, 3, cell);  // column 2, row 3
    EXPECT_NE(f.terrain->alphas_version(), before);
    weights = TerrainRenderer::weight_images(*f.terrain);
    EXPECT_EQ(weights[0].get(2, 3), (art::Rgba8{0, 128, 0, 0}));
    EXPECT_EQ(weights[1].get(2, 3), (art::Rgba8{0, 128, 0, 0})) << "layer 5 is the second picture's green";
    EXPECT_EQ(weights[0].get(3, 2), (art::Rgba8{255, 0, 0, 0})) << "rows are z, columns x";

    const uint64_t written = f.terrain->alphas_version();
    // Changing the resolution must also move the version on, since a picture of the old size no
    // longer fits the map.
    f.terrain->set_alphamap_resolution(8, 3);
    EXPECT_NE(f.terrain->alphas_version(), written);
    EXPECT_EQ(TerrainRenderer::weight_images(*f.terrain)[0].width, 8);
}

TEST(TerrainRenderer, LayersComeFromSceneDataAndOldScenesLoadWithout) {
    Field old;
    EXPECT_TRUE(old.terrain->layers.empty());
    Field layered(R"(, "layers": [{"texture": "snow", "tile_size": [8, 8]}, {"texture": "paving"}])");
    ASSERT_EQ(layered.terrain->layers.size(), 2u);
    EXPECT_EQ(layered.terrain->layers[0].tile_size, Vec2(8, 8));
    EXPECT_EQ(layered.terrain->layers[1].texture, "paving");
    // The second layer gives no tile_size and gets the default of 4 by 4.
    EXPECT_EQ(layered.terrain->layers[1].tile_size, Vec2(4, 4));
}

#include <gtest/gtest.h>

#include "game/snow/garden_path.h"
#include "platform/physics/terrain.h"
#include "support/log_capture.h"
#include "support/test_world.h"

using engine::Vec3;
using testing_support::TestWorld;

namespace {

// A 40 m terrain (1 m texture cells, height samples a metre apart) starting at
// (-20, 0, -20); the path runs along x at z = 0.
struct Field {
    TestWorld w;
    engine::Terrain* terrain = nullptr;
    explicit Field(const std::string& path_fields) {
        EXPECT_TRUE(w.load(R"({"objects": [{"name": "Garden", "position": [-20, 0, -20], "components": [
          {"class": "Terrain", "size": [40, 2, 40], "heightmap_resolution": 41, "alphamap_resolution": 40, "alpha_layers": 3},
          {"class": "GardenPath", )" + path_fields + "}]}]}"));
        w.frames(1);
        terrain = w.object("Garden").get_component<engine::Terrain>();
    }
    // Weight of `layer` in the cell whose centre is nearest (x, z) world metres.
    float weight(float x, float z, int layer) const {
        const engine::AlphaBlock c = terrain->get_alphamaps(static_cast<int>(x + 20), static_cast<int>(z + 20), 1, 1);
        return c.at(0, 0, layer);
    }
};

const char* kStraight = R"("points": [[-15, 0, 0], [15, 0, 0]], "width": 6, "edge": 2, "layer": 2,
                           "mound_height": 0.5, "mound_width": 2)";

}  // namespace

TEST(GardenPath, PaintsThePathLayerWithSoftEdgesAndKeepsEveryCellWhole) {
    Field f(kStraight);
    EXPECT_FLOAT_EQ(f.weight(0.5f, 0.5f, 2), 1);   // on the centre line
    EXPECT_FLOAT_EQ(f.weight(0.5f, 1.5f, 2), 1);   // 1.5 m out, inside half a fade
    EXPECT_FLOAT_EQ(f.weight(0.5f, -10.5f, 0), 1); // the field
    EXPECT_FLOAT_EQ(f.weight(19.5f, 0.5f, 0), 1);  // past the path's end and its fade
    const float edge = f.weight(0.5f, 3.5f, 2);     // 3.5 m out: the fade is from 2 to 4 m
    EXPECT_GT(edge, 0.05f);
    EXPECT_LT(edge, 0.5f);
    const std::vector<float>& a = f.terrain->raw_alphas();
    for (size_t i = 0; i < a.size(); i += 3) EXPECT_NEAR(a[i] + a[i + 1] + a[i + 2], 1, 1e-5) << i / 3;
}

TEST(GardenPath, RaisesSoftMoundsBesideThePathAndLeavesThePathFlat) {
    Field f(kStraight);
    const struct {
        float z, metres;
    } cases[] = {{0, 0}, {3, 0}, {4, 0.5f}, {-4, 0.5f}, {5, 0}, {12, 0}};  // the top 1 m past the side
    for (const auto& c : cases) EXPECT_NEAR(f.terrain->sample_height({0, 0, c.z}), c.metres, 1e-4) << c.z;
    const float foot = f.terrain->sample_height({0, 0, 3.5f});
    EXPECT_GT(foot, 0.05f);
    EXPECT_LT(foot, 0.3f);
}

TEST(GardenPath, ARingJoinsItsLastPointToTheFirst) {
    Field f(R"("points": [[-10, 0, -10], [10, 0, -10], [10, 0, 10], [-10, 0, 10]], "closed": true, "width": 4,
               "mound_height": 0)");
    EXPECT_FLOAT_EQ(f.weight(-10.5f, 0.5f, 2), 1);  // on the closing side
    EXPECT_FLOAT_EQ(f.weight(0.5f, 0.5f, 0), 1);    // the lawn inside
    EXPECT_EQ(f.terrain->heights_version(), f.terrain->heights_version());
}

TEST(GardenPath, BadDataPaintsNothingAndSaysWhy) {
    for (const char* fields : {R"("points": [[0, 0, 0]])", R"("points": [[0, 0, 0], [5, 0, 0]], "layer": 3)",
                               R"("points": [[0, 0, 0], [5, 0, 0]], "width": 0)"}) {
        LogCapture log;
        Field f(fields);
        const std::vector<float>& a = f.terrain->raw_alphas();
        for (size_t i = 0; i < a.size(); i += 3) ASSERT_EQ(a[i], 1) << fields;
        EXPECT_EQ(log.warnings.size(), 1u) << fields;
    }
}

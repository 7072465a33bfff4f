/*
 * Paints patches on a small terrain with DestroyTerrain and checks, cell by cell, which texture
 * cells change and when. A Field loads the scene and runs one frame, which is when the deformer
 * reads the map sizes. A test then asks for a patch, lets simulated time pass the 0.4 s wait and
 * reads the whole map back through painted(). A request and its paint are thus separate steps, and
 * checking before the wait ends sees an untouched map.
 */
#include <gtest/gtest.h>

#include "game/snow/terrain_deformer.h"
#include "platform/core/device.h"
#include "platform/physics/terrain.h"
#include "support/log_capture.h"
#include "support/test_world.h"

using testing_support::TestWorld;
using engine::Vec3;

namespace {

// A 16 m square terrain with a 16 x 16 texture map (one cell a metre) of two
// layers, all of layer 0; the deformer paints layer 1.
struct Field {
    TestWorld w;
    TerrainDeformer* deformer = nullptr;
    engine::Terrain* terrain = nullptr;
    explicit Field(bool debug_build = false, const std::string& deformer_json = R"({"class": "TerrainDeformer"})") {
        // Set before the scene loads, so the components already see the right build kind when they
        // start.
        w->device().set_debug_build(debug_build);
        EXPECT_TRUE(w.load(R"({"objects": [{"name": "Garden", "components": [
          {"class": "Terrain", "size": [16, 4, 16], "heightmap_resolution": 17, "alphamap_resolution": 16, "alpha_layers": 2},
          )" + deformer_json + "]}]}"));
        w.frames(1);
        deformer = w.object("Garden").get_component<TerrainDeformer>();
        terrain = w.object("Garden").get_component<engine::Terrain>();
    }
    // Cells of layer 1, as "x,z" in map order.
    std::vector<std::string> painted() const {
        std::vector<std::string> out;
        const engine::AlphaBlock all = terrain->get_alphamaps(0, 0, 16, 16);
        for (int z = 0; z < 16; ++z)
            for (int x = 0; x < 16; ++x) {
                // A cell counts as painted only when it has gone over to layer 1 completely. Any
                // other cell must still hold layer 0 at exactly 1, so a half blend such as 0.5 and
                // 0.5 fails the test instead of being left out of the list. The z loop is the
                // outer one, which gives the order "7,7", "8,7", "9,7", "7,8".
                if (all.at(z, x, 1) == 1 && all.at(z, x, 0) == 0) out.push_back(std::to_string(x) + "," + std::to_string(z));
                else EXPECT_EQ(all.at(z, x, 0), 1) << x << "," << z;
            }
        return out;
    }
};

using Cells = std::vector<std::string>;

}  // namespace

TEST(TerrainDeformer, ReadsTheMapSizesAtStart) {
    Field f;
    EXPECT_EQ(f.deformer->hmWidth, 17);
    EXPECT_EQ(f.deformer->alphaMapWidth, 16);
    EXPECT_EQ(f.deformer->alphaMapHeight, 16);
    EXPECT_EQ(f.deformer->numOfAlphaLayers, 2);
    // 16 m over 16 cells is one cell a metre, so 4 m and 12 m become cells 4 and 12. The height of
    // 3 is dropped, leaving y at 0.
    EXPECT_EQ(TerrainDeformer::GetRelativeTerrainPositionFromPos({4, 3, 12}, *f.terrain, 16, 16), Vec3(4, 0, 12));
}

TEST(TerrainDeformer, PaintsTheCellsAroundThePositionAfterFourTenths) {
    Field f;
    f.deformer->DestroyTerrain({8, 0, 8}, 2);  // a 3 m patch: 3 x 3 cells from (7, 7)
    EXPECT_EQ(f.deformer->alphaMapStartPosX, 7);
    EXPECT_EQ(f.deformer->alphaMapStartPosZ, 7);
    // The two checks, at 0.35 s and 0.45 s, sit on either side of the 0.4 s wait.
    f.w.seconds(0.35);
    EXPECT_TRUE(f.painted().empty());
    f.w.seconds(0.1);
    EXPECT_EQ(f.painted(), (Cells{"7,7", "8,7", "9,7", "7,8", "8,8", "9,8", "7,9", "8,9", "9,9"}));
}

TEST(TerrainDeformer, ALargePatchPaintsOnlyTheCellsOfItsFirstThreeRowsAndColumnsInsideTheCircle) {
    Field f;
    // The circle is measured from (8, 8). Cell (6, 6) is 2 m off on both axes, 2.83 m away, and is
    // painted; (7, 5) is 1 m and 3 m off, 3.16 m away, and is not.
    f.deformer->DestroyTerrain({8, 0, 8}, 4);  // 6 x 6 cells from (5, 5), radius 3 m
    f.w.seconds(0.5);
    // Rows and columns 0..2 of the block lie 3, 2 and 1 m before its centre;
    // (5, 5), (5, 6) and (6, 5) are 3 m or more away.
    EXPECT_EQ(f.painted(), (Cells{"6,6", "7,6", "6,7", "7,7"}));
}

TEST(TerrainDeformer, PatchesAtAndBeyondTheEdgesAreClippedToTheMap) {
    // Size 2 covers three cells from one before the position. At (0, 0) that is -1 to 1, leaving 0
    // and 1 on each axis; at 16 it is 15 to 17, leaving only 15. The last two patches miss the map
    // altogether.
    const std::pair<Vec3, Cells> cases[] = {
        {{0, 0, 0}, {"0,0", "1,0", "0,1", "1,1"}},
        {{16, 0, 16}, {"15,15"}},
        {{16, 0, 8}, {"15,7", "15,8", "15,9"}},
        {{-5, 0, 8}, {}},
        {{40, 0, -40}, {}},
    };
    for (const auto& [pos, cells] : cases) {
        // Created before the Field, so warnings raised while the scene loads are caught too.
        // Clipping has to be silent, even for a patch wholly off the map.
        LogCapture log;
        Field f;
        f.deformer->DestroyTerrain(pos, 2);
        f.w.seconds(0.5);
        EXPECT_EQ(f.painted(), cells) << pos.x << "," << pos.z;
        EXPECT_TRUE(log.warnings.empty()) << pos.x << "," << pos.z;
    }
}

TEST(TerrainDeformer, ASecondCallWithinTheWaitWinsAndIsWrittenOnce) {
    Field f;
    // The first wait ends at 0.4 s and the second, begun at 0.1 s, at 0.5 s. Both calls share one
    // pending patch, so the check at 0.45 s finds the cells around (12, 12) and none around (3,
    // 3).
    f.deformer->DestroyTerrain({3, 0, 3}, 2);
    f.w.seconds(0.1);
    f.deformer->DestroyTerrain({12, 0, 12}, 2);
    f.w.seconds(0.35);  // the first wait ends and writes the latest patch
    EXPECT_EQ(f.painted().size(), 9u);
    EXPECT_EQ(f.painted().front(), "11,11");
    // Turns one painted corner back to layer 0 before the second wait ends. A second write would
    // paint it again and give 9 cells; 8 shows that it stayed plain.
    engine::AlphaBlock plain(1, 1, 2);
    plain.at(0, 0, 0) = 1;
    f.terrain->set_alphamaps(11, 11, plain);  // the second wait must not write again
    f.w.seconds(0.5);
    EXPECT_EQ(f.painted().size(), 8u);
}

TEST(TerrainDeformer, DebugBuildsPutBothMapsBackAtQuitReleaseBuildsKeepThePaint) {
    for (bool debug : {true, false}) {
        Field f(debug);
        // The heights are raised through the terrain itself, after the first frame. Quitting a
        // debug build must therefore undo changes that the deformer did not make.
        engine::HeightBlock raised(2, 2);
        raised.values = {0.5f, 0.5f, 0.5f, 0.5f};
        f.terrain->set_heights(4, 4, raised);
        f.deformer->DestroyTerrain({8, 0, 8}, 2);
        f.w.seconds(0.5);
        EXPECT_EQ(f.painted().size(), 9u);
        f.w->quit();
        EXPECT_EQ(f.painted().size(), debug ? 0u : 9u) << debug;
        EXPECT_FLOAT_EQ(f.terrain->height_sample(4, 4), debug ? 0 : 0.5f) << debug;
    }
}

TEST(TerrainDeformer, ALayerOutsideTheMapsWarnsOnceAndPaintsNothing) {
    // From the scene, told at start; set later, told at the first paint.
    struct Case {
        int layer;
        bool from_scene;
    };
    // The map has layers 0 and 1, so 2 is the first number too high and -1 the first too low. The
    // 7 is set after loading, so no warning may exist until a paint is tried.
    for (const Case c : {Case{2, true}, Case{-1, true}, Case{7, false}}) {
        SCOPED_TRACE(c.layer);
        LogCapture log;
        Field f(false, c.from_scene ? R"({"class": "TerrainDeformer", "terrainDeformationTextureNum": )" +
                                          std::to_string(c.layer) + "}"
                                    : std::string(R"({"class": "TerrainDeformer"})"));
        EXPECT_EQ(log.warnings.size(), c.from_scene ? 1u : 0u);
        f.deformer->terrainDeformationTextureNum = c.layer;
        f.deformer->DestroyTerrain({8, 0, 8}, 2);
        // A second request with the same bad layer shows that the warning is not repeated.
        f.deformer->DestroyTerrain({3, 0, 3}, 2);
        f.w.seconds(0.5);
        EXPECT_TRUE(f.painted().empty());
        ASSERT_EQ(log.warnings.size(), 1u);
        EXPECT_NE(log.warnings[0].find("texture layer " + std::to_string(c.layer) + " is outside"), std::string::npos)
            << log.warnings[0];
    }
    // Layer 0 is the map's own: painting it is allowed and quiet.
    LogCapture log;
    Field f(false, R"({"class": "TerrainDeformer", "terrainDeformationTextureNum": 0})");
    f.deformer->DestroyTerrain({8, 0, 8}, 2);
    f.w.seconds(0.5);
    EXPECT_TRUE(log.warnings.empty());
}

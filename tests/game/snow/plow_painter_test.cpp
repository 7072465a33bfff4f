/*
 * Drives a plow blade by hand over a small loaded garden and reads the terrain's layer weights
 * back to see which cells were painted. The fixture loads the scene, switches the zone's trigger
 * directly, moves the blade a frame at a time and lists the cells that hold the cleared layer
 * alone. Painting can lag behind the blade, so the tests that look at painted cells run half a
 * second more after a drive. Each case gets its own garden, because paint left by one run would
 * count in the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "game/snow/plow_painter.h"
#include "game/snow/terrain_deformer.h"
#include "game/snow/trigger_for_trail.h"
#include "platform/core/device.h"
#include "platform/physics/terrain.h"
#include "support/log_capture.h"
#include "support/test_world.h"

using engine::Vec3;
using testing_support::TestWorld;

namespace {

// A 60 m garden with 1.5 m texture cells (40 x 40) of three layers; the plow
// zone has the plow inside once `inside(true)`; the blade is moved by hand.
struct Garden {
    TestWorld w;
    LogCapture log;
    engine::Terrain* terrain = nullptr;
    TriggerForTrail* zone = nullptr;
    engine::GameObject* blade = nullptr;

    // The debug flag is set before the scene loads, so that it already holds when the components
    // wake. The frame run afterwards comes before any test reads the terrain.
    explicit Garden(bool debug_build = false) {
        w->device().set_debug_build(debug_build);
        EXPECT_TRUE(w.load(R"({"objects": [
          {"name": "Garden", "components": [
            {"class": "Terrain", "size": [60, 2, 60], "heightmap_resolution": 61, "alphamap_resolution": 40, "alpha_layers": 3},
            {"class": "GardenPath", "points": [[0, 0, 30], [60, 0, 30]], "width": 6, "layer": 2},
            {"class": "TerrainDeformer", "terrainDeformationTextureNum": 1}]},
          {"name": "Arrow"}, {"name": "Spray"}, {"name": "Trail End", "components": [{"class": "Trail", "enabled": false}]},
          {"name": "Plow Zone", "components": [{"class": "TriggerForTrail", "Trailender": "Trail End", "Arrow": "Arrow",
            "Snow_particles": "Spray"}]},
          {"name": "Blade", "components": [{"class": "PlowPainter", "zone": {"object": "Plow Zone", "component": "TriggerForTrail"}}]}
        ]})"));
        w.frames(1);
        terrain = w.object("Garden").get_component<engine::Terrain>();
        zone = w.object("Plow Zone").get_component<TriggerForTrail>();
        blade = &w.object("Blade");
    }
    void inside(bool in) { zone->trigger = in; }

    // Drives the blade from `from` along `heading` (degrees from +z towards +x).
    void drive(Vec3 from, float heading, float speed, float seconds, float dt = 1.0f / 60, float sign = 1) {
        const float rad = glm::radians(heading);
        const Vec3 dir{std::sin(rad), 0, std::cos(rad)};
        blade->transform().set_euler_angles({0, heading, 0});
        // Put the blade at the start for a frame outside the zone, so the jump there is no drive.
        const bool in = zone->trigger;
        zone->trigger = false;
        blade->transform().set_position(from);
        w.frames(1, dt);
        zone->trigger = in;
        // The loop takes one step more than this count: step 0 puts the blade at `from` again, now
        // with the zone restored, so the first frame in the zone has no movement.
        const int frames = static_cast<int>(seconds / dt);
        for (int i = 0; i <= frames; ++i) {
            // Each position is worked out from the start, so rounding doesn't build up over a long
            // drive. A `sign` of -1 moves the blade against its heading while it still faces
            // forward, which is reversing.
            blade->transform().set_position(from + dir * (sign * speed * dt * static_cast<float>(i)));
            w.frames(1, dt);
        }
    }
    // Exact comparison is intended: a cell blended with even a little of another layer doesn't
    // count as cleared.
    bool cleared(int x, int z) const {
        const engine::AlphaBlock cell = terrain->get_alphamaps(x, z, 1, 1);
        return cell.at(0, 0, 1) == 1 && cell.at(0, 0, 0) == 0 && cell.at(0, 0, 2) == 0;
    }
    std::set<std::pair<int, int>> cleared_cells() const {
        std::set<std::pair<int, int>> out;
        for (int z = 0; z < 40; ++z)
            for (int x = 0; x < 40; ++x)
                if (cleared(x, z)) out.insert({x, z});
        return out;
    }
};

// The terrain's 60 m divided by its 40 texture cells.
constexpr float kCell = 1.5f;  // metres

}  // namespace

TEST(PlowPainter, PaintsAnUnbrokenPathAtPlowSpeedsOnEveryHeading) {
    struct Case {
        float speed, heading, dt;
    };
    const Case cases[] = {{9, 0, 1 / 60.f}, {6, 90, 1 / 60.f}, {9, 45, 1 / 60.f}, {9, 30, 1 / 30.f},
                          {7.5f, 63, 1 / 60.f}, {9, 135, 1 / 60.f}, {8, 0, 1 / 20.f}};
    for (const Case& c : cases) {
        Garden g;
        g.inside(true);
        const float rad = glm::radians(c.heading);
        const Vec3 dir{std::sin(rad), 0, std::cos(rad)};
        // The 36 m run is centred on the middle of the map, so it stays on the terrain at every
        // heading; at heading 0 it goes from z = 12 to z = 48.
        const Vec3 from = Vec3(30, 0, 30) - dir * 18.0f;
        const float seconds = 36 / c.speed;
        g.drive(from, c.heading, c.speed, seconds, c.dt);
        g.inside(false);
        // Samples lie 0.25 m apart, a sixth of a cell. The end left out is half a second of
        // driving: at 9 m/s the check stops short of 31.5 m.
        g.w.seconds(0.5);  // the last patch is written
        // Every cell the blade went over, bar the first and last stretch of a call, is cleared.
        for (float s = 1; s < 36 - c.speed * 0.5f; s += 0.25f) {
            const Vec3 p = from + dir * s;
            EXPECT_TRUE(g.cleared(static_cast<int>(p.x / kCell), static_cast<int>(p.z / kCell)))
                << c.speed << " m/s at " << c.heading << " degrees, " << s << " m along";
        }
        // Nothing strays from the way: every cleared cell's centre is within two cells of it.
        for (auto [x, z] : g.cleared_cells()) {
            const Vec3 centre{(x + 0.5f) * kCell, 0, (z + 0.5f) * kCell};
            const Vec3 off = centre - from;
            const float along = glm::dot(off, dir);
            // Removing the part along the way leaves the sideways distance, here limited to 3 m
            // plus a little for rounding.
            const float across = glm::length(off - dir * along);
            EXPECT_LT(across, 2 * kCell + 0.01f) << c.heading << ": " << x << "," << z;
        }
    }
}

TEST(PlowPainter, PaintsNothingBackingUpStandingStillOrOutsideTheZone) {
    struct Case {
        const char* what;
        bool inside;
        float speed, sign;
    };
    // Creeping covers just 0.6 m in the two seconds.
    const Case cases[] = {{"reversing", true, 6, -1}, {"standing", true, 0, 1}, {"outside the zone", false, 8, 1},
                          {"creeping", true, 0.3f, 1}};
    for (const Case& c : cases) {
        Garden g;
        g.inside(c.inside);
        g.drive({30, 0, 20}, 0, c.speed, 2, 1.0f / 60, c.sign);
        g.w.seconds(0.5);
        EXPECT_TRUE(g.cleared_cells().empty()) << c.what;
    }
}

TEST(PlowPainter, DrivingOffTheMapTouchesOnlyCellsOnIt) {
    Garden g;
    g.inside(true);
    const std::vector<float> before = g.terrain->raw_alphas();
    // The drive ends at z = 86, 26 m beyond the edge.
    g.drive({30, 0, 50}, 0, 9, 4);  // leaves the map at z = 60 after about a second
    g.w.seconds(0.5);
    EXPECT_FALSE(g.cleared_cells().empty());
    // The blade runs along x = 30, which is column 30 / 1.5 = 20; row 39 spans z = 58.5 to 60.
    EXPECT_TRUE(g.cleared(20, 39)) << "the last row is painted";
    EXPECT_EQ(g.terrain->raw_alphas().size(), before.size());
    for (const std::string& line : g.log.warnings)
        EXPECT_EQ(line.find("reaches past"), std::string::npos) << line;
}

TEST(PlowPainter, ADebugBuildPutsTheGardenBackAsItWokeAtQuit) {
    Garden g(true);
    // A copy, so later painting can't change what the end state is compared with.
    const std::vector<float> woke = g.terrain->raw_alphas();
    // Weights are stored row by row, three to a cell: the cell at (30, 30) is row 20, column 20,
    // so its path layer is at (20 * 40 + 20) * 3 + 2 = 2462.
    EXPECT_NE(woke[(30 / 1.5 * 40 + 20) * 3 + 2], 0) << "the path was painted before the backup";
    g.inside(true);
    g.drive({30, 0, 10}, 0, 8, 3);
    g.w.seconds(0.5);
    EXPECT_FALSE(g.cleared_cells().empty());
    g.w->quit();
    EXPECT_EQ(g.terrain->raw_alphas(), woke);
}

TEST(PlowPainter, CraterSizeMakesThreeCellBlocks) {
    Garden g;
    PlowPainter* painter = g.blade->get_component<PlowPainter>();
    // With 1.5 m cells the widening and the division cancel out, and the cast drops the fraction,
    // so any crater size from 3 up to but not including 4 passes.
    const float crater = painter->crater_size();
    // The deformer widens the crater by half and paints blocks of crater / cell cells.
    EXPECT_EQ(static_cast<int>(crater * 1.5f / kCell), 3);
}

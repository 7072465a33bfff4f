/*
 * Moves an emitter frame by frame and checks the ribbon that its trail lays behind it. Each point
 * of the trail becomes two mesh vertices, one for each edge, with the newest point first. Points
 * are added as the emitter moves and removed as they reach lifeTime, and once emission ends the
 * ribbon fades out for good. A test has to set the position before it runs a frame, because the
 * trail samples the emitter during the frame.
 */
#include <gtest/gtest.h>

#include "game/snow/trail.h"
#include "platform/render/mesh_renderer.h"
#include "support/alloc_counter.h"
#include "support/test_world.h"

using engine::Vec3;
using testing_support::TestWorld;

namespace {

struct TrailWorld {
    TestWorld w;
    engine::GameObject* emitter = nullptr;
    Trail* trail = nullptr;
    explicit TrailWorld(const char* fields = "") {
        // fields is spliced in right after the class entry, so any text passed must begin with a
        // comma.
        w.load(std::string(R"({"objects": [{"name": "Blade", "components": [{"class": "Trail")") + fields + "}]}]}");
        emitter = &w.object("Blade");
        trail = emitter->get_component<Trail>();
    }
    void move_to(Vec3 p) { emitter->transform().set_position(p); }
    // The ribbon is made when the trail starts, so a frame must have run before this is called.
    engine::MeshData& mesh() { return trail->ribbon()->mesh(); }
};

}  // namespace

TEST(Trail, FirstFrameMakesTwoPointsAndADegenerateSegment) {
    TrailWorld t;
    t.w.frames(1);
    EXPECT_EQ(t.trail->pointCnt, 2);
    ASSERT_TRUE(t.trail->ribbon());
    EXPECT_TRUE(t.trail->ribbon()->enabled());
    EXPECT_TRUE(t.trail->ribbon()->world_space);
    // Two points give 2 x 2 = 4 vertices, and the one segment between them takes two triangles, 6
    // indices.
    ASSERT_EQ(t.mesh().positions.size(), 4u);
    EXPECT_EQ(t.mesh().indices.size(), 6u);
    EXPECT_EQ(t.mesh().positions[0], t.mesh().positions[2]);  // both points at the emitter
    // With no colours and widths: one metre wide, white at the head.
    EXPECT_FLOAT_EQ(t.mesh().positions[0].y - t.mesh().positions[1].y, 1.0f);
    EXPECT_FLOAT_EQ(t.mesh().colors[0].a, 1.0f);
}

TEST(Trail, PointsFollowMovementAndExpireWhenStill) {
    TrailWorld t(R"(, "lifeTime": 2, "colors": [[1, 0, 0, 1], [0, 0, 1, 1]])");
    t.w.frames(1);
    for (int i = 1; i <= 60; ++i) {
        t.move_to(Vec3(0, 0, 0.05f * i));  // 3 m/s at 60 fps
        t.w.frames(1);
    }
    // Only about one second has passed and points live for two, so none has expired yet and the
    // count reflects movement alone.
    const int moving = t.trail->pointCnt;
    EXPECT_GT(moving, 2);
    // The tail is older, so bluer; the head red.
    const auto& colors = t.mesh().colors;
    EXPECT_GT(colors.front().r, colors.back().r);
    EXPECT_LT(colors.front().b, colors.back().b);
    t.w.seconds(2.5);  // standing still: older points die, the head lives on
    EXPECT_EQ(t.trail->pointCnt, 2);
}

TEST(Trail, TurningOnTheSpotNeedsSomeDistanceToo) {
    TrailWorld t;
    t.w.frames(1);
    t.emitter->transform().set_euler_angles({0, 30, 0});
    t.w.frames(1);
    EXPECT_EQ(t.trail->pointCnt, 2);  // turned past maxAngle, but has not moved
    t.move_to(Vec3(0.2f, 0, 0));      // beyond minVertexDistance
    t.w.frames(1);
    EXPECT_EQ(t.trail->pointCnt, 3);
}

TEST(Trail, EmissionOffIsFinalAndTheRibbonFadesAway) {
    // The long lifeTime keeps points from expiring during the fade, so it is the fade that ends
    // the trail here.
    TrailWorld t(R"(, "fadeOutRatio": 2, "lifeTime": 100)");
    t.w.frames(1);
    t.move_to(Vec3(0, 0, 2));
    t.w.frames(1);
    t.trail->emit = false;
    t.w.frames(1);
    t.trail->emit = true;  // the latch holds
    t.w.frames(1);
    EXPECT_FALSE(t.trail->emit);
    EXPECT_TRUE(t.trail->emittingDone);
    engine::GameObject* ribbon = t.w->find("Trail");
    ASSERT_NE(ribbon, nullptr);
    // From 1, a loss of 0.02 a second takes 50 s, so 60 s see the fade through.
    t.w.seconds(60);  // alpha falls by 2 x 0.01 per second
    EXPECT_EQ(t.w->find("Trail"), nullptr);
    // The trail component has removed itself along with the ribbon object, so t.trail must not be
    // used any more; the emitter remains and is asked instead.
    EXPECT_EQ(t.emitter->get_component<Trail>(), nullptr);
}

TEST(Trail, PointsThatAllExpireStopTheFadeWithoutDestroying) {
    // The reverse of the test above: the fade barely starts in one second, while the points are
    // gone after 0.2 s. With emission off, not even the last two are kept.
    TrailWorld t(R"(, "fadeOutRatio": 0.01, "lifeTime": 0.2)");
    t.w.frames(1);
    t.trail->emit = false;
    t.w.seconds(1);
    EXPECT_EQ(t.trail->pointCnt, 0);
    EXPECT_FALSE(t.trail->ribbon()->enabled());
    EXPECT_NE(t.emitter->get_component<Trail>(), nullptr);
}

TEST(Trail, ManyColoursAndWidthsStayInsideTheirArraysAtTheEndOfLife) {
    TrailWorld t(R"(, "lifeTime": 0.1, "widths": [2, 1, 0.5], "colors": ["#ffffff", "#ff0000", [0, 0, 0, 0]])");
    // Twelve frames at 60 a second make 0.2 s, twice the lifeTime, so points pass through every
    // age up to the end. There three entries leave index 2 as the last, with no next one to blend
    // with.
    for (int i = 0; i < 12; ++i) {
        t.move_to(Vec3(0, 0, 0.3f * i));
        t.w.frames(1);
    }
    for (const auto& c : t.mesh().colors) EXPECT_GE(c.a, 0.0f);
    const float head_width = t.mesh().positions[0].y - t.mesh().positions[1].y;
    EXPECT_NEAR(head_width, 2.0f, 0.2f);
}

TEST(Trail, StartMakesTheRibbonsOwnMaterialAndMesh) {
    TrailWorld t(R"(, "material": "trail", "instanceMaterial": "", "mesh": null)");
    t.w.frames(1);
    EXPECT_EQ(t.trail->instanceMaterial, "trail");
    ASSERT_TRUE(t.trail->mesh);
    // The mesh field and ribbon() are the same object, and it sits on the trail's own object, not
    // on the blade.
    EXPECT_EQ(t.trail->mesh.get(), t.trail->ribbon());
    EXPECT_EQ(&t.trail->mesh->game_object(), t.trail->trailObj.get());
}

namespace {
// A plow's trail over a ground box whose top is at y = 0.
const char* kPlowTrail = R"({"objects": [
    {"name": "Ground", "position": [0, -0.5, 0], "components": [{"class": "BoxCollider", "size": [200, 1, 200]}]},
    {"name": "Blade", "position": [0, 0.03, 0], "components": [{"class": "Trail", "lifeTime": 3600, "widths": [3, 3],
      "minVertexDistance": 0.2, "maxVertexDistance": 1.5, "maxAngle": 3, "lieFlat": true, "groundOffset": 0.04}]}]})";
}  // namespace

TEST(Trail, ClearedStripOutlastsAStopAndGo) {
    TestWorld w;
    w.load(kPlowTrail);
    engine::GameObject& blade = w.object("Blade");
    Trail* trail = blade.get_component<Trail>();
    float z = 0;
    auto drive = [&](float metres_per_second, double seconds) {
        // Speeds are turned into steps of one frame: 6 m/s moves the blade 0.1 m each time, 300
        // times in 5 s.
        for (int f = 0; f < seconds * 60; ++f) {
            z += metres_per_second / 60;
            blade.transform().set_position({0, 0.03f, z});
            w.frames(1);
        }
    };
    drive(6, 5);
    drive(0, 20);  // a long stop
    drive(-2, 1);  // backs up a little
    drive(6, 5);
    const engine::MeshData& mesh = trail->ribbon()->mesh();
    ASSERT_GE(mesh.positions.size(), 4u);
    EXPECT_TRUE(trail->ribbon()->enabled());
    // The first frame already moved the blade 6 / 60 = 0.1 m, so that is where the oldest point
    // lies. It survives the 31 s of the run because lifeTime is 3600.
    EXPECT_NEAR(mesh.positions.back().z, 0.1f, 0.01f);  // the tail is still where plowing began
    EXPECT_NEAR(mesh.positions.front().z, z, 0.01f);    // the head is at the blade
    // The height is the ground's 0 plus groundOffset 0.04. Measured from the blade at 0.03 it
    // would be 0.07.
    for (const Vec3& p : mesh.positions) EXPECT_NEAR(p.y, 0.04f, 1e-3f);
}

TEST(Trail, FlatRibbonLiesOnTheGroundWhateverTheEmitterTilt) {
    struct Tilt {
        Vec3 euler;   // pitch, yaw, roll in degrees
        float height; // the emitter above the ground, metres
    };
    for (const Tilt& c : {Tilt{{0, 0, 90}, 0.03f}, Tilt{{0, 30, 60}, -0.05f}, Tilt{{25, -40, 0}, 0.1f},
                          Tilt{{-89, 10, 90}, 0.03f}}) {
        SCOPED_TRACE(testing::Message() << "euler " << c.euler.x << " " << c.euler.y << " " << c.euler.z);
        TestWorld w;
        w.load(kPlowTrail);
        engine::GameObject& blade = w.object("Blade");
        blade.transform().set_euler_angles(c.euler);
        const float yaw = glm::radians(c.euler.y);
        for (int f = 0; f < 60; ++f) {
            // The blade travels along its own yaw, 0.1 m a frame, while pitch and roll tilt it
            // without changing the path. One case even runs below the ground.
            blade.transform().set_position(Vec3(std::sin(yaw), 0, std::cos(yaw)) * (0.1f * f) + Vec3(0, c.height, 0));
            w.frames(1);
        }
        const engine::MeshData& mesh = blade.get_component<Trail>()->ribbon()->mesh();
        ASSERT_GE(mesh.positions.size(), 6u);
        // Vertices i and i + 1 are the two edges of one point; both must lie at the offset height
        // and be the full 3 m apart, so a tilt may not narrow the strip.
        for (size_t i = 0; i + 1 < mesh.positions.size(); i += 2) {
            const Vec3 a = mesh.positions[i], b = mesh.positions[i + 1];
            EXPECT_NEAR(a.y, 0.04f, 1e-3f);
            EXPECT_NEAR(b.y, 0.04f, 1e-3f);
            EXPECT_NEAR(glm::length(a - b), 3.0f, 1e-3f);
        }
        for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
            const Vec3 a = mesh.positions[mesh.indices[t]], b = mesh.positions[mesh.indices[t + 1]],
                       c2 = mesh.positions[mesh.indices[t + 2]];
            const Vec3 n = glm::cross(b - a, c2 - a);
            if (glm::length(n) < 1e-6f) continue;  // the first frame's zero-length segment
            // The cross product gives the triangle's normal. Its sign depends on the winding,
            // hence abs; 0.999 allows a lean of about 2.5 degrees.
            EXPECT_GT(std::abs(glm::normalize(n).y), 0.999f);
        }
        for (const Vec3& n : mesh.normals) EXPECT_EQ(n, Vec3(0, 1, 0));
    }
}

// A growing ribbon takes room for its whole point list once: while the count
// climbs inside that list, frames touch no heap.
TEST(Trail, GrowingRibbonAllocatesNothingInsideItsPointList) {
    // Each frame moves 0.1 m, beyond maxVertexDistance, so points keep coming, and the long
    // lifeTime stops the count from falling.
    TrailWorld t(R"(, "lifeTime": 100, "minVertexDistance": 0.01, "maxVertexDistance": 0.05, "optimizeCount": 1000)");
    float z = 0;
    auto drive = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            z += 0.1f;
            t.move_to(Vec3(0, 0, z));
            t.w.frames(1);
        }
    };
    drive(3);
    // The size of the list is the room it has, while pointCnt says how much of it is in use. The
    // loop stops two short of the room, so the list need not grow while allocations are counted.
    const size_t room = t.trail->points.size();
    testing_support::start_counting_allocations();
    while (static_cast<size_t>(t.trail->pointCnt) + 2 < room) drive(1);
    EXPECT_EQ(testing_support::stop_counting_allocations(), 0);
    // Guards against an empty pass: zero allocations mean little unless the ribbon really grew.
    EXPECT_GT(t.trail->pointCnt, 50);
}

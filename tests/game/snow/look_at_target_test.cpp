#include <gtest/gtest.h>

#include "game/snow/look_at_target.h"
#include "support/test_world.h"

using engine::Vec3;
using testing_support::TestWorld;

// The arrow turns level towards its target shifted by xOffset, keeps its
// heading when it has no target or stands right over it, and never tilts.
TEST(LookAtTarget, TurnsLevelTowardsTheGoal) {
    struct Case {
        const char* name;
        const char* target;  // the "Target" field, or "" for none
        float x_offset;
        Vec3 goal;            // where the Goal object stands
        Vec3 facing;          // the arrow's forward afterwards, level
    };
    for (const Case& c : {Case{"ahead and to the right", "Goal", 0, {10, 20, 10}, glm::normalize(Vec3(1, 0, 1))},
                          Case{"the offset shifts the aim to negative x", "Goal", 3.5f, {3.5f, 0, 10}, {0, 0, 1}},
                          Case{"no target yet", "", 0, {10, 0, 0}, {0, 0, 1}},
                          Case{"right over the goal", "Goal", 0, {0, -5, 0}, {0, 0, 1}}}) {
        SCOPED_TRACE(c.name);
        TestWorld w;
        const std::string target = *c.target ? std::string(R"(, "Target": ")") + c.target + "\"" : "";
        ASSERT_TRUE(w.load(R"({"objects": [{"name": "Goal"},
            {"name": "Arrow", "position": [0, 3, 0], "components": [{"class": "LookAtTarget", "xOffset": )" +
                           std::to_string(c.x_offset) + target + "}]}]}"));
        w.object("Goal").transform().set_position(c.goal);
        w.frames(2);
        const Vec3 f = w.object("Arrow").transform().forward();
        EXPECT_NEAR(f.x, c.facing.x, 1e-4f);
        EXPECT_NEAR(f.y, 0, 1e-4f);
        EXPECT_NEAR(f.z, c.facing.z, 1e-4f);
    }
}

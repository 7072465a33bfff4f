// The novice driver on a snow field with an ATV: it finds a goal it is only
// shown by the arrow, reacts a reaction time late, backs up when stuck and
// stops when the screen says so.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "game/vehicle/novice_driver.h"
#include "platform/core/content.h"
#include "platform/core/input.h"
#include "platform/vehicle/car_controller.h"
#include "support/test_world.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60;

class Field {
public:
    // `extra` adds objects to the scene (walls, a hint line); the goal is
    // where the arrow points, and the driver is told nothing of it.
    explicit Field(Vec3 goal, const std::string& extra = "") {
        auto content = std::make_shared<Content>();
        std::string why;
        EXPECT_TRUE(content->open(default_content_root() / "snow", why)) << why;
        w->scenes().set_content(content);
        w.load(R"({"objects": [
          {"name": "Ground", "position": [0, -0.5, 0], "components": [{"class": "BoxCollider", "size": [3000, 1, 3000]}]},
          {"name": "Goal", "position": [)" + vec(goal) + R"(]},
          {"prefab": "ATV", "name": "Car", "position": [0, 0.4, 0], "overrides": {"": {"children": [
            {"name": "Guide Arrow", "position": [0, 2.2, 0], "components": [{"class": "LookAtTarget", "Target": "Goal", "xOffset": 0}]}]}}},
          {"name": "CarMain", "components": [{"class": "CarMain", "reverseRequiresStop": false,
            "Cars": [{"object": "Car", "component": "CarController"}]}]},
          {"name": "Novice", "components": [{"class": "NoviceDriver"}]})" +
               extra + "]}");
        car = w.object("Car").get_component<CarController>();
    }
    static std::string vec(Vec3 v) {
        return std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z);
    }
    void frame() { w.frames(1, kFrame); }
    float vertical() { return w->input().get_axis("Vertical"); }
    float horizontal() { return w->input().get_axis("Horizontal"); }
    Vec3 position() const { return car->transform().position(); }

    testing_support::TestWorld w;
    CarController* car = nullptr;
};

bool is_key(float axis) { return axis == -1 || axis == 0 || axis == 1; }

}  // namespace

// Off to one side and behind a wall across the way: only the arrow tells where.
TEST(NoviceDriver, FindsTheGoalTheArrowShowsRoundAWallPressingOnlyWholeKeys) {
    Field f({60, 0, 80}, R"(,
      {"name": "Wall", "position": [10, 1.5, 30], "components": [{"class": "BoxCollider", "size": [30, 3, 1]}]})");
    ASSERT_TRUE(f.car);
    float nearest = 1e9f;
    bool whole_keys = true;
    for (int i = 0; i < 40 * 60 && nearest > 6; ++i) {
        f.frame();
        whole_keys = whole_keys && is_key(f.vertical()) && is_key(f.horizontal());
        const Vec3 d = f.position() - Vec3(60, 0, 80);
        nearest = std::min(nearest, glm::length(Vec2(d.x, d.z)));
    }
    EXPECT_LT(nearest, 6) << "never came near the goal";
    EXPECT_TRUE(whole_keys);
}

TEST(NoviceDriver, TurnsOnlyAReactionTimeAfterTheArrowDoes) {
    Field f({0, 0, 400});
    for (int i = 0; i < 120; ++i) f.frame();
    ASSERT_EQ(f.horizontal(), 0) << "straight ahead needs no steering";
    // The goal jumps to the right: the arrow swings at once, the hands follow.
    f.w.object("Goal").transform().set_position({300, 0, f.position().z});
    int frames = 0;
    while (f.horizontal() != 1 && frames < 120) f.frame(), ++frames;
    EXPECT_GE(frames * kFrame, 0.25f - 1e-3f);
    EXPECT_LE(frames * kFrame, 0.25f + 3 * kFrame);
}

// Nose into a dead end: Up does nothing, so after a while it backs out with the
// wheel turned, then tries forward again.
TEST(NoviceDriver, BacksUpWithTheWheelTurnedWhenStuckThenTriesAgain) {
    Field f({0, 0, 400}, R"(,
      {"name": "Front", "position": [0, 1.5, 4], "components": [{"class": "BoxCollider", "size": [12, 3, 1]}]},
      {"name": "Left", "position": [-3, 1.5, 0], "components": [{"class": "BoxCollider", "size": [1, 3, 10]}]},
      {"name": "Right", "position": [3, 1.5, 0], "components": [{"class": "BoxCollider", "size": [1, 3, 10]}]})");
    // The first spell of backing up, and whether forward came after it.
    float backing = 0, forward_after = 0, least_z = 1e9f;
    bool backed = false;
    for (int i = 0; i < 10 * 60; ++i) {
        f.frame();
        const bool backing_now = f.vertical() == -1 && f.horizontal() != 0;
        if (backing_now && !backed) backing += kFrame;
        if (!backing_now && backing > 0) backed = true;
        if (backed && f.vertical() == 1) forward_after += kFrame;
        least_z = std::min(least_z, f.position().z);
    }
    EXPECT_NEAR(backing, 2, 0.3f) << "backs up for two seconds with the wheel turned";
    EXPECT_GT(forward_after, 0) << "then tries forward again";
    EXPECT_LT(least_z, -1) << "and really moved back";
}

TEST(NoviceDriver, StopsWhileTheScreenSaysStopAndDrivesOnAfter) {
    Field f({0, 0, 900}, R"(,
      {"name": "Hint", "active": false, "components": [{"class": "UiText", "text": "STOP here to load the patient"}]})");
    for (int i = 0; i < 5 * 60; ++i) f.frame();
    ASSERT_GT(f.car->speed_kmh(), 15);
    f.w.object("Hint").set_active(true);
    for (int i = 0; i < 5 * 60; ++i) f.frame();
    EXPECT_LT(std::abs(f.car->speed_kmh()), 1);
    f.w.object("Hint").set_active(false);
    for (int i = 0; i < 4 * 60; ++i) f.frame();
    EXPECT_GT(f.car->speed_kmh(), 10);
}

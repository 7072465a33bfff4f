// A quad bike left lying on its side or roof is put back on its wheels after
// two seconds of lying still; one leaning on a slope or tumbling through the
// air is left alone, and a paused clock does not count.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "game/vehicle/car_main.h"
#include "platform/core/content.h"
#include "platform/physics/rigid_body.h"
#include "platform/vehicle/car_controller.h"
#include "support/test_world.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60;

struct Pose {
    const char* name;
    float roll;             // degrees about the heading
    float height;           // m, the origin above the ground where it is put down
    float ramp;             // degrees the ground under it leans the same way, 0 flat
    float toss;             // m/s upwards when the count starts, 0 lying
    bool wedged;            // between a fence and a bank, either side of it
    bool righted;           // within the three seconds watched
};

// Its low centre of mass tips a quad bike on its side back onto its wheels on open
// ground: on its side it lies wedged between a fence and a bank, as in a ditch.
const Pose kPoses[] = {{"on its side", 90, 0.6f, 0, 0, true, true},
                       {"on its roof", 180, 1.0f, 0, 0, false, true},
                       {"across a 25 degree ramp", 25, 0.45f, 25, 0, false, false},
                       {"on its side, thrown in the air", 90, 0.6f, 0, 10, true, false}};

class Yard {
public:
    explicit Yard(const Pose& p) {
        auto content = std::make_shared<Content>();
        std::string why;
        EXPECT_TRUE(content->open(default_content_root() / "snow", why)) << why;
        w->scenes().set_content(content);
        std::ostringstream scene;
        scene << R"({"objects": [
          {"name": "Ground", "position": [0, -0.5, 0], "rotation": [0, 0, )" << p.ramp << R"(],
           "components": [{"class": "BoxCollider", "size": [200, 1, 200]}]},
          )" << (p.wedged ? R"({"name": "Fence", "position": [1, 1, 0], "components": [{"class": "BoxCollider", "size": [1, 2, 6]}]},
          {"name": "Bank", "position": [-1.25, 1, 0], "components": [{"class": "BoxCollider", "size": [1, 2, 6]}]},)" : "") << R"(
          {"prefab": "ATV", "name": "Car", "position": [0, )" << p.height << R"(, 0], "rotation": [0, 0, )" << p.roll << R"(]},
          {"name": "CarMain", "components": [{"class": "CarMain", "autoRightSeconds": 0,
            "Cars": [{"object": "Car", "component": "CarController"}]}]}]})";
        w.load(scene.str());
        car = w.object("Car").get_component<CarController>();
        main = w.object("CarMain").get_component<CarMain>();
        w.seconds(1.5, kFrame);  // come to rest, with righting off
    }
    bool upright() const { return car->transform().up().y > 0.95f; }  // level: more than a 25 degree ramp leans
    // Frames until it stands upright again, watching at most `frames`; -1 if it never does.
    int frames_until_righted(int frames) {
        for (int i = 1; i <= frames; ++i) {
            w.frames(1, kFrame);
            if (upright()) return i;
        }
        return -1;
    }

    testing_support::TestWorld w;
    CarController* car = nullptr;
    CarMain* main = nullptr;
};

}  // namespace

TEST(AutoRight, OnlyAnUpsetVehicleLyingStillIsRightedAfterTwoSeconds) {
    for (const Pose& p : kPoses) {
        SCOPED_TRACE(p.name);
        Yard y(p);
        ASSERT_EQ(y.upright(), false) << "the pose is not upset";
        if (p.ramp == 0) {
            ASSERT_LT(y.car->transform().up().y, 0.35f);
        }
        y.main->autoRightSeconds = 2;
        if (p.toss > 0) y.car->body()->set_velocity(Vec3(0, p.toss, 0));
        const Vec3 before = y.car->transform().position();
        const int frames = y.frames_until_righted(180);
        if (!p.righted) {
            EXPECT_EQ(frames, -1) << "righted after " << frames * kFrame << " s";
            continue;
        }
        EXPECT_GE(frames, 120) << "righted before 2 s";
        EXPECT_LE(frames, 122) << "righted late";
        EXPECT_GT(y.car->transform().position().y, before.y) << "put back above the ground";
        EXPECT_LT(glm::length(y.car->velocity()), 0.5f);
    }
}

TEST(AutoRight, ZeroSecondsTurnsItOffAndAPausedClockDoesNotCount) {
    Yard off(kPoses[0]);
    EXPECT_EQ(off.frames_until_righted(300), -1);

    Yard paused(kPoses[0]);
    paused.main->autoRightSeconds = 2;
    paused.w->set_time_scale(0);
    EXPECT_EQ(paused.frames_until_righted(180), -1);
    paused.w->set_time_scale(1);
    const int frames = paused.frames_until_righted(180);
    EXPECT_GE(frames, 120);
    EXPECT_LE(frames, 122);
}

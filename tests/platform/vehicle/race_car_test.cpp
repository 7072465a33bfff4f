/*
 * Drives the rig's car with a RaceCarController added, and checks crash reports, grip presets, and
 * the dashboard together with the follow camera. The fixture registers a listener that counts
 * crashes; each test then steps the world with Drive::run and reads the outcome afterwards. The
 * listener and the settings are shared by the whole program, so the fixture resets them around
 * each test.
 */
#include <gtest/gtest.h>

#include "car_rig.h"
#include "platform/physics/collision.h"
#include "platform/vehicle/race_car_controller.h"
#include "platform/vehicle/race_car_dashboard.h"
#include "platform/vehicle/race_car_follow_camera.h"
#include "platform/vehicle/race_car_settings.h"

using namespace engine;
using namespace vehicle_test;

namespace {
struct RaceScene : ::testing::Test {
    Drive d;
    RaceCarController* race = nullptr;
    int heard = 0;
    void SetUp() override {
        RaceCarSettings::global().set_preset(RacePreset::racing);
        race = &d.car->game_object().add_component<RaceCarController>();
        RaceCarController::set_crash_listener([this](RaceCarController&, const Collision&) { ++heard; });
    }
    void TearDown() override {
        // The listener captures this fixture, so it must be gone before the fixture is destroyed.
        RaceCarController::set_crash_listener({});
        RaceCarSettings::global().set_preset(RacePreset::racing);
    }
};
}  // namespace

TEST_F(RaceScene, CrashIsRaisedForHardHitsOnly) {
    d.run(2);  // settling on the road is no crash
    EXPECT_EQ(heard, 0);
    GameObject& wall = d.w->create_object("Barrier");
    wall.transform().set_position({0, 1, 30});
    wall.add_component<BoxCollider>().set_size({20, 2, 1});
    d.car->throttle = 1;
    d.run(5);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(race->crashes(), 1);
    race->is_player = false;  // only the player's car raises it
    // Backs off for two seconds and drives forward again with the throttle still at 1; the count
    // must stay at 1.
    d.car->gear = -1;
    d.run(2);
    d.car->gear = 1;
    d.run(3);
    EXPECT_EQ(heard, 1);
}

TEST_F(RaceScene, GlobalPresetLoosensTheRearForDrifting) {
    d.run(0.1f);
    const float racing_rear = d.car->rear_grip;
    EXPECT_TRUE(d.car->stability_control);
    RaceCarSettings::global().set_preset(RacePreset::drift);
    d.run(0.1f);
    EXPECT_EQ(race->applied_preset(), RacePreset::drift);
    EXPECT_LT(d.car->rear_grip, racing_rear * 0.8f);
    EXPECT_FALSE(d.car->stability_control);
    RaceCarSettings::global().set_preset(RacePreset::racing);
    d.run(0.1f);
    // Going back to racing must restore the same grip, so a preset may not scale whatever value
    // the last one left.
    EXPECT_FLOAT_EQ(d.car->rear_grip, racing_rear);
    EXPECT_TRUE(d.car->stability_control);
}

TEST_F(RaceScene, DashboardButtonsDriveItsCarAndTheCameraFollows) {
    GameObject& ui = d.w->create_object("Dashboard");
    auto& dash = ui.add_component<RaceCarDashboard>();
    dash.car_controller = d.car;
    GameObject& cam = d.w->create_object("Camera");
    auto& follow = cam.add_component<RaceCarFollowCamera>();
    follow.player_car = &d.car->game_object();
    // Sent by name instead of calling the method, so the name lookup is tested too.
    EXPECT_EQ(d.w->send_message(ui, "accelerate_down"), 1);
    d.run(3);
    EXPECT_GT(d.car->speed(), 5);
    dash.accelerate_up();
    dash.steer_right_down();
    d.run(0.1f);
    EXPECT_EQ(d.car->steering, 1);
    const Vec3 car = d.position();
    const Vec3 at = cam.transform().position();
    // The car drives towards +z, so behind it means a smaller z.
    EXPECT_LT(at.z, car.z - 3);
    EXPECT_NEAR(at.y, car.y + follow.height, 0.5f);
    // The dot product of two unit vectors is the cosine of their angle: 0.95 allows about 18
    // degrees off the car.
    EXPECT_GT(glm::dot(cam.transform().forward(), glm::normalize(car - at)), 0.95f);
}

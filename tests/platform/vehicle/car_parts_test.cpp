/*
 * Checks the components that sit on a car or watch one: damage, view selection, telemetry and the
 * camera rig. Each test takes a Drive, adds the component to the car or to a separate object
 * pointed at it, runs frames and compares the component's state with the car's own. The components
 * are added after Drive has run its first second, so they begin with a car already on the ground.
 */
#include <gtest/gtest.h>

#include "car_rig.h"
#include "platform/vehicle/camera_rig.h"
#include "platform/vehicle/car_cameras.h"
#include "platform/vehicle/car_damage.h"
#include "platform/vehicle/car_telemetry.h"

using namespace engine;
using namespace vehicle_test;

namespace {
// Stands on the ground, since its centre is at half its 2 m height. It is 1 m thick, so a wall at
// z = 40 has its near face at 39.5. It has no RigidBody and therefore does not give way.
GameObject& wall(World& w, float z) {
    GameObject& o = w.create_object("Wall");
    o.transform().set_position({0, 1, z});
    o.add_component<BoxCollider>().set_size({20, 2, 1});
    return o;
}
}  // namespace

TEST(CarDamage, HardHitsDentAndRestoreMakesItNew) {
    Drive d;
    wall(d.w.world(), 40);
    auto& damage = d.car->game_object().add_component<CarDamage>();
    d.car->throttle = 1;
    d.run(6);
    EXPECT_GE(damage.impacts(), 1);
    EXPECT_GT(damage.last_impact_speed(), damage.impact_threshold);
    EXPECT_GT(damage.damage(), 0);
    EXPECT_LE(damage.damage(), 1);
    // The 1 is the number of receivers: the message is sent by name to the car's object, and
    // exactly one component there should answer it.
    EXPECT_EQ(d.w->send_message(d.car->game_object(), "restore"), 1);
    EXPECT_EQ(damage.damage(), 0);
    EXPECT_EQ(damage.impacts(), 0);
}

TEST(CarDamage, SettlingOnTheGroundIsNoImpact) {
    Drive d;
    auto& damage = d.car->game_object().add_component<CarDamage>();
    d.run(3);
    EXPECT_EQ(damage.impacts(), 0);
}

TEST(CarCameras, ViewsWrapAndTheLookAtPointFallsBackToTheVehicle) {
    Drive d;
    auto& cams = d.car->game_object().add_component<CarCameras>();
    EXPECT_EQ(&cams.look_at(), &d.car->game_object());
    GameObject& point = d.w->create_object("LookAt", &d.car->game_object());
    cams.look_at_point = &point;
    EXPECT_EQ(&cams.look_at(), &point);
    cams.view_count = 3;
    // Starts from view 0 with three views, so the third step wraps from 2 back to 0.
    for (int expected : {1, 2, 0, 1}) {
        cams.next_view();
        EXPECT_EQ(cams.view, expected);
    }
}

TEST(CarTelemetry, SamplesItsTargetEveryStep) {
    Drive d;
    GameObject& car_main = d.w->create_object("CarMain");
    auto& t = car_main.add_component<CarTelemetry>();
    t.target = d.car;
    d.car->throttle = 1;
    d.run(2);
    EXPECT_NEAR(t.speed_kmh, d.car->speed_kmh(), 2);
    EXPECT_EQ(t.gear, d.car->current_gear());
    ASSERT_EQ(t.wheels.size(), 4u);
    EXPECT_TRUE(t.wheels[0].grounded);
    EXPECT_GT(t.wheels[2].rpm, 0);
    EXPECT_GT(t.wheels[2].load, 0);
    // One toggle each must leave both flags true, which also fixes that they start out false.
    t.toggle_display();
    t.toggle_curve_display();
    EXPECT_TRUE(t.display && t.curve_display);
}

TEST(CameraRig, FollowsThePrimaryTargetInEachView) {
    Drive d;
    GameObject& cam = d.w->create_object("Main Camera");
    auto& rig = cam.add_component<CameraRig>();
    rig.primary_target = &d.car->game_object();
    d.car->throttle = 0.5f;
    d.run(3);
    const Vec3 car = d.position();
    // Chase: behind and above, looking ahead.
    EXPECT_LT(cam.transform().position().z, car.z - 2);
    EXPECT_GT(cam.transform().position().y, car.y + 1);
    EXPECT_GT(cam.transform().forward().z, 0.8f);
    rig.set_view(2);  // driver's seat: right with the car
    d.run(0.02f);
    // After a single frame the camera is within 1 cm of the seat point, so this view may not ease
    // towards the car as a smoothed one would.
    EXPECT_LT(glm::length(cam.transform().position() - d.car->transform().transform_point({0, 1.3f, 0.3f})), 0.01f);
    rig.next_view();
    rig.next_view();
    rig.next_view();
    rig.next_view();
    EXPECT_EQ(rig.view, 0);  // six views round
    // Emptied first so that the message found below comes from set_view(7). The refused number
    // leaves the view at 0.
    d.w.clear_log();
    rig.set_view(7);
    EXPECT_EQ(rig.view, 0);
    EXPECT_TRUE(d.w.logged("CameraRig on 'Main Camera': there is no view 7"));
    rig.toggle_map();
    d.run(0.02f);
    EXPECT_NEAR(cam.transform().position().y, d.position().y + rig.map_height, 0.01f);
    EXPECT_LT(cam.transform().forward().y, -0.99f);
}

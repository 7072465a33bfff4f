/*
 * Drives a simulated car and checks how it moves, shifts, brakes, steers and sleeps. All tests but
 * the last build a Drive, whose car has already stood for one second; they set inputs on the
 * controller, run 0.02 s frames, then read speed, gear, wheel rpm or position. Inputs stay as set
 * until the test changes them and show their effect once frames have run. The last test builds its
 * own world, because it needs a controller without a body.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "car_rig.h"

using namespace engine;
using namespace vehicle_test;

TEST(CarController, AcceleratesForwardThroughTheGearsWithPositiveRpm) {
    Drive d;
    ASSERT_TRUE(d.car->ready());
    ASSERT_EQ(d.car->wheels().size(), 4u);
    d.car->throttle = 1;
    int top_gear = 0;
    // Sampled once a second and kept as a maximum, so the check does not depend on which gear the
    // car happens to be in at the end.
    for (int i = 0; i < 12; ++i) {
        d.run(1);
        top_gear = std::max(top_gear, d.car->current_gear());
    }
    EXPECT_GT(d.car->speed_kmh(), 80);
    EXPECT_GE(top_gear, 3);  // changed up on its own
    EXPECT_GT(d.position().z, 150);
    EXPECT_NEAR(d.position().x, 0, 1.0f);
    for (WheelCollider* w : d.car->wheels()) EXPECT_GT(w->rpm(), 300);
    EXPECT_GT(d.car->engine_rpm(), d.car->idle_rpm);
}

TEST(CarController, ReverseGearBacksUpWithNegativeRpm) {
    // The driving buttons raise the handbrake with the reverse pedal: it must not hold the car.
    for (float hand : {0.0f, 6.0f}) {
        Drive d;
        d.car->gear = -1;
        d.car->throttle = 0.6f;
        d.car->handbrake = hand;
        d.run(3);
        EXPECT_EQ(d.car->current_gear(), -1) << hand;
        EXPECT_LT(d.car->speed(), -2) << hand;
        EXPECT_LT(d.position().z, -3) << hand;
        EXPECT_LE(-d.car->speed_kmh(), d.car->max_reverse_speed + 1) << hand;
        for (WheelCollider* w : d.car->wheels()) EXPECT_LT(w->rpm(), -20) << hand;
        d.car->throttle = 0;  // with the pedal up the handbrake holds again
        d.run(3);
        // With no handbrake the car may still be coasting after 3 s, so standstill is expected
        // just for the 6 case.
        if (hand > 0) {
            EXPECT_NEAR(d.car->speed(), 0, 0.05f);
        }
    }
}

TEST(CarController, RollsBackOnASlopeAndTheBrakeHoldsIt) {
    // The car faces up the 8 degree slope, so rolling back shows as negative speed and negative
    // wheel rpm.
    Drive d("", 8);
    d.car->gear = 0;  // neutral: nothing holds it
    d.run(3);
    EXPECT_LT(d.car->speed(), -1);
    for (WheelCollider* w : d.car->wheels()) EXPECT_LT(w->rpm(), -10);
    d.car->brake = 1;
    d.run(3);
    EXPECT_NEAR(d.car->speed(), 0, 0.01f);
    // Position is the stricter test of holding: a creep of 0.01 m/s would nearly pass the speed
    // check, yet moves the car 0.05 m in 5 s, over the 0.02 m allowed.
    const Vec3 held = d.position();
    d.run(5);
    EXPECT_LT(glm::length(d.position() - held), 0.02f);
}

TEST(CarController, BrakesToAStopAndAntiLockKeepsTheWheelsTurning) {
    for (bool bypass : {false, true}) {
        Drive d;
        d.car->throttle = 1;
        d.run(6);
        const float cruising = d.car->speed();
        ASSERT_GT(cruising, 12);
        d.car->game_object().get_component<CarSettings>()->abs_bypass = bypass;
        d.car->throttle = 0;
        d.car->brake = 1;
        // Without anti-lock the full brake locks the wheels; with it they keep turning.
        float turning = 0, rolling = 0;
        // Adds up half a second of wheel rpm beside the rpm of a freely rolling wheel, so one odd
        // frame cannot decide the result. The 0.4 is the wheel radius set in make_car and must
        // follow it. At 12 m/s a free wheel turns at 12 / 2.513 * 60, about 286 rpm.
        for (int i = 0; i < 25; ++i) {
            d.run(0.02f);
            turning += d.wheel(0).rpm();
            rolling += d.car->speed() / (6.2832f * 0.4f) * 60;
        }
        if (bypass) EXPECT_LT(turning, 0.1f * rolling) << "bypass";
        else EXPECT_GT(turning, 0.6f * rolling) << "abs";
        d.run(5);
        EXPECT_NEAR(d.car->speed(), 0, 0.02f) << bypass;
        const Vec3 stopped = d.position();
        d.run(2);
        EXPECT_LT(glm::length(d.position() - stopped), 0.01f) << bypass;
    }
}

TEST(CarController, TurnsUnderSteering) {
    for (float steer : {1.0f, -1.0f}) {
        Drive d;
        d.car->throttle = 0.4f;
        d.run(2);
        d.car->steering = steer;
        d.run(3);
        const Vec3 heading = d.car->forward();
        // Multiplying by steer lets one check serve both directions: positive steering must turn
        // the nose towards +x, negative towards -x. A value of 0.4 is a turn of about 24 degrees.
        EXPECT_GT(heading.x * steer, 0.4f) << steer;
        EXPECT_GT(d.car->transform().up().y, 0.95f) << steer;
        // The tolerance is wide, 0.3 to 1.7 of the lock, because the controller reduces the
        // steering angle as speed rises.
        EXPECT_NEAR(d.car->steer_angle(), steer * d.car->steering_lock, d.car->steering_lock * 0.7f);
    }
}

TEST(CarController, FullSteeringShrinksWithSpeedToTheCorneringLimit) {
    Drive d;
    d.car->cornering_limit = 4;
    d.car->steering = 1;
    d.car->throttle = 0.3f;
    d.run(1);
    EXPECT_GT(d.car->steer_angle(), 0.9f * d.car->steering_lock);  // walking pace: about full lock
    // Wheels straight while gaining speed, so the 60 km/h is reached without cornering.
    d.car->steering = 0;
    d.car->throttle = 1;
    while (d.car->speed_kmh() < 60) d.run(0.1f);
    d.car->steering = 1;
    d.run(0.5f);
    const float v = d.car->speed();
    // The expected angle is the one at which a turn at speed v needs 4 m/s² sideways. With axles
    // 2.7 m apart and v at 16.7 m/s, atan(2.7 * 4 / 278) is about 2.2 degrees. Speed is read after
    // the half second because the throttle is still down.
    EXPECT_NEAR(d.car->steer_angle(), glm::degrees(std::atan(d.car->wheelbase() * 4 / (v * v))), 0.5f);
    EXPECT_LT(d.car->steer_angle(), 0.2f * d.car->steering_lock);
    // What it asks for, it gets: the nose turns at about limit / speed.
    const float yaw = glm::dot(d.car->angular_velocity(), d.car->transform().up());
    EXPECT_NEAR(yaw, 4 / v, 0.3f * 4 / v);
}

TEST(CarController, ReadsTheKeyboardAxesWhenAskedTo) {
    Drive d;
    d.car->read_device_input = true;
    d.w->input().set_axis_override("Vertical", 1.0f);
    d.run(2);
    EXPECT_GT(d.car->speed(), 3);
    d.w->input().set_axis_override("Vertical", -1.0f);  // against the roll: brakes, then reverses
    d.run(0.1f);
    // The controller writes the axis into its own brake and throttle fields, which is why the test
    // can read there what the key press became.
    EXPECT_GT(d.car->brake, 0.5f);
    EXPECT_EQ(d.car->throttle, 0);
    d.run(5);
    EXPECT_LT(d.car->speed(), -1);
    EXPECT_EQ(d.car->current_gear(), -1);
}

TEST(CarController, ParkedCarStaysPutAndSleeps) {
    Drive d("", 5);
    d.car->throttle = 0;
    d.car->brake = 1;
    d.run(1);
    const Vec3 parked = d.position();
    d.run(10);
    EXPECT_LT(glm::length(d.position() - parked), 0.02f);
    // A sleeping body is left out of the simulation, so the throttle below moves the car only if
    // the controller wakes it.
    EXPECT_TRUE(d.car->body()->is_sleeping());
    d.car->brake = 0;
    d.car->throttle = 0.5f;  // driving wakes it
    d.run(2);
    EXPECT_GT(d.car->speed(), 1);
}

TEST(CarController, SameInputsGiveTheSamePositions) {
    // Each call builds a new world and car, so nothing carries over between the two runs. The
    // results are compared for exact equality, without tolerance: a dependence on real time or
    // unseeded randomness could show up as a difference.
    auto drive = [] {
        Drive d("ambulance");
        d.car->throttle = 1;
        d.run(3);
        d.car->steering = 0.5f;
        d.run(2);
        d.car->brake = 0.6f;
        d.car->throttle = 0;
        d.run(2);
        return std::make_pair(d.position(), d.car->transform().rotation());
    };
    const auto a = drive(), b = drive();
    EXPECT_EQ(a.first, b.first);
    EXPECT_EQ(a.second, b.second);
}

TEST(CarController, MissingPartsAndUnknownPresetAreLoggedOnce) {
    testing_support::TestWorld w;
    make_ground(w.world());
    GameObject& shell = w->create_object("Shell");
    auto& lonely = shell.add_component<CarController>();
    lonely.throttle = 1;
    CarController& car = make_car(w.world(), "Car");
    EXPECT_FALSE(car.apply_preset("hovercraft"));
    w.frames(20, 0.02f);
    int shell_lines = 0, preset_lines = 0;
    // Each find adds 0 or 1, so the sums count matching log lines. After 20 frames a message
    // repeated per frame would give far more than 1.
    for (const auto& l : w.log()) {
        shell_lines += l.find("CarController on 'Shell': needs a RigidBody") != std::string::npos;
        preset_lines += l.find("unknown preset 'hovercraft'") != std::string::npos;
    }
    EXPECT_EQ(shell_lines, 1);
    EXPECT_EQ(preset_lines, 1);
    EXPECT_FALSE(lonely.ready());
    EXPECT_TRUE(car.ready());
}

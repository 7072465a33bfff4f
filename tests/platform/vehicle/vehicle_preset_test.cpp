/*
 * Measures how each vehicle preset drives and compares the results, then checks how a preset mixes
 * with values given in scene data. feel() runs two fresh worlds per preset, one for a straight
 * sprint and one for a circle, so neither run starts from the other's state. The comparisons are
 * relative, so the presets can be retuned as long as their ranking holds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "car_rig.h"

using namespace engine;
using namespace vehicle_test;

namespace {

struct Feel {
    // 99 also means "not reached yet", and stays if the car never gets to 30 km/h.
    float seconds_to_30 = 99;  // km/h
    float speed_after_10 = 0;  // km/h
    float turn_radius = 0;     // metres at full lock, walking pace
};

Feel feel(const std::string& preset) {
    Feel f;
    {
        Drive d(preset);
        d.car->throttle = 1;
        // 500 steps of 0.02 s make the 10 seconds.
        for (int i = 1; i <= 500; ++i) {
            d.run(0.02f);
            // Only the first crossing is stored: reached at step 150 it becomes 3.0, which is no
            // longer above 90, so later steps leave it alone.
            if (f.seconds_to_30 > 90 && d.car->speed_kmh() >= 30) f.seconds_to_30 = i * 0.02f;
        }
        f.speed_after_10 = d.car->speed_kmh();
    }
    {
        // Circle at walking pace on full lock; the circle's width is twice the radius.
        Drive d(preset);
        d.car->steering = 1;
        float min_x = 0, max_x = 0;
        for (int i = 0; i < 600; ++i) {
            // Switching the throttle on below 2.5 and off above it holds the speed roughly steady
            // for 12 seconds.
            d.car->throttle = d.car->speed() < 2.5f ? 0.4f : 0.0f;
            d.run(0.02f);
            min_x = std::min(min_x, d.position().x);
            max_x = std::max(max_x, d.position().x);
        }
        // The car starts on the circle's edge heading along z, so x spans the full width after
        // half a lap; a span from 0 to 9 gives a radius of 4.5.
        f.turn_radius = (max_x - min_x) / 2;
    }
    return f;
}

}  // namespace

TEST(VehiclePresets, TheFourVehiclesFeelDifferent) {
    std::map<std::string, Feel> f;
    for (const std::string& name : vehicle_preset_names()) f[name] = feel(name);
    // Indexing the map with a missing name would quietly insert a default Feel, so the count is
    // checked before the lookups below.
    ASSERT_EQ(f.size(), 4u);
    // The ATV is the quickest off the line, the plow the slowest and the slowest at the top.
    for (const char* other : {"plow", "tructor", "ambulance"}) EXPECT_LT(f["atv"].seconds_to_30, f[other].seconds_to_30) << other;
    for (const char* other : {"atv", "tructor", "ambulance"}) {
        EXPECT_GT(f["plow"].seconds_to_30, f[other].seconds_to_30) << other;
        EXPECT_LT(f["plow"].speed_after_10, f[other].speed_after_10) << other;
    }
    EXPECT_GT(f["ambulance"].speed_after_10, f["tructor"].speed_after_10);
    // The tructor turns tightest.
    for (const char* other : {"plow", "atv", "ambulance"}) EXPECT_LT(f["tructor"].turn_radius, f[other].turn_radius) << other;
}

TEST(VehiclePresets, PresetFillsTheFieldsAndSceneDataCanOverrideThem) {
    testing_support::TestWorld w;
    make_ground(w.world());
    ASSERT_TRUE(w.load(R"({"objects": [{"name": "Plow", "position": [0, 0.6, 0], "components": [
        {"class": "RigidBody"},
        {"class": "BoxCollider", "size": [2, 1, 5]},
        {"class": "CarController", "preset": "PLOW", "max_speed": 40}],
      "children": [
        {"name": "FL", "position": [-1, 0, 1.6], "components": [{"class": "WheelCollider", "radius": 0.5}]},
        {"name": "FR", "position": [1, 0, 1.6], "components": [{"class": "WheelCollider", "radius": 0.5}]},
        {"name": "RL", "position": [-1, 0, -1.6], "components": [{"class": "WheelCollider", "radius": 0.5}]},
        {"name": "RR", "position": [1, 0, -1.6], "components": [{"class": "WheelCollider", "radius": 0.5,
          "forward_friction": [0.5, 1.1, 0.9, 0.6, 1]}]}]}]})"));
    auto* car = w.object("Plow").get_component<CarController>();
    ASSERT_NE(car, nullptr);
    // The scene says "PLOW"; the name is expected back in lower case.
    EXPECT_EQ(car->preset(), "plow");
    EXPECT_EQ(car->max_speed, 40);  // given next to the preset: wins
    EXPECT_EQ(car->steering_lock, find_vehicle_preset("plow")->steering_lock);
    // 1.1 is the second number in RR's own friction list and must survive the preset.
    EXPECT_FLOAT_EQ(w.object("Plow/RR").get_component<WheelCollider>()->forward_friction.extremum_value, 1.1f);
    // The body's mass and the wheel's spring are compared only after some frames have run, unlike
    // the car's own fields above.
    w.frames(10, 0.02f);
    EXPECT_EQ(car->body()->mass(), find_vehicle_preset("plow")->mass);
    EXPECT_EQ(car->wheels().front()->spring, find_vehicle_preset("plow")->suspension_spring);
}

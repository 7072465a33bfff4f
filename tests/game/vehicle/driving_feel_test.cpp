// The game's four vehicles, from their prefabs, on a flat field: how far they
// roll with nothing pressed, how tight they turn slowly, how far they steer fast.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <memory>
#include <string>

#include "platform/core/content.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/wheel_collider.h"
#include "platform/vehicle/car_controller.h"
#include "support/test_world.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60;

struct Vehicle {
    const char* prefab;
    float spawn_height;  // metres, the prefab's origin above the ground at rest
    float max_radius;    // metres, turning at walking pace on full lock
};

class Yard {
public:
    explicit Yard(const Vehicle& v) {
        auto content = std::make_shared<Content>();
        std::string why;
        EXPECT_TRUE(content->open(default_content_root() / "snow", why)) << why;
        w->scenes().set_content(content);
        w.load(std::string(R"({"objects": [
          {"name": "Ground", "position": [0, -0.5, 0], "components": [{"class": "BoxCollider", "size": [3000, 1, 3000]}]},
          {"prefab": ")") + v.prefab + R"(", "name": "Car", "position": [0, )" + std::to_string(v.spawn_height) +
               R"(, 0]}]})");
        car = w.object("Car").get_component<CarController>();
        run(2);
    }
    void run(float seconds) { w.seconds(seconds, kFrame); }
    void set(float throttle, float steering, float brake = 0) {
        car->gear = 1;
        car->throttle = throttle, car->steering = steering, car->brake = brake;
    }
    // Full throttle, straight, until `kmh`; false if it never gets there.
    bool reach(float kmh, float steering = 0) {
        for (int i = 0; i < 60 * 60 && car->speed_kmh() < kmh; ++i) set(1, steering), w.frames(1, kFrame);
        return car->speed_kmh() >= kmh;
    }
    Vec3 position() const { return car->transform().position(); }
    float yaw_rate() const { return glm::dot(car->angular_velocity(), car->transform().up()); }

    testing_support::TestWorld w;
    CarController* car = nullptr;
};

const Vehicle kVehicles[] = {{"PlowTruck", 0.6f, 6}, {"Tructor", 0.9f, 4}, {"ATV", 0.4f, 3}, {"Ambulance", 0.5f, 5.5f}};

}  // namespace

// Let go at 30 km/h: the engine and the snow bring it to rest soon, yet more
// gently than the brake would. Full lock turns tight at walking pace, and at
// 30 km/h full steering asks for much less than the lock.
TEST(DrivingFeel, EachVehicleCoastsToRestTurnsTightSlowAndSteersLessFast) {
    for (const Vehicle& v : kVehicles) {
        SCOPED_TRACE(v.prefab);
        float coast = -1, coast_time = -1, radius = -1, steer_fast = -1, lock = 0;
        {
            Yard y(v);
            ASSERT_TRUE(y.car && y.car->ready());
            ASSERT_TRUE(y.reach(30));
            const Vec3 from = y.position();
            int frames = 0;
            y.set(0, 0);
            while (y.car->speed_kmh() > 0.5f && frames < 60 * 60) y.w.frames(1, kFrame), ++frames;
            coast = glm::length(y.position() - from);
            coast_time = frames * kFrame;
        }
        {
            Yard y(v);
            for (int i = 0; i < 8 * 60; ++i) {
                const float kmh = y.car->speed_kmh();
                y.set(kmh < 8 ? 0.5f : 0.0f, 1, kmh > 10 ? 0.3f : 0.0f);
                y.w.frames(1, kFrame);
            }
            radius = std::abs(y.car->speed() / y.yaw_rate());
        }
        {
            Yard y(v);
            ASSERT_TRUE(y.reach(28));
            for (int i = 0; i < 3 * 60; ++i) y.set(y.car->speed_kmh() < 30 ? 1.0f : 0.0f, 1), y.w.frames(1, kFrame);
            EXPECT_NEAR(y.car->speed_kmh(), 30, 3);
            steer_fast = y.car->steer_angle();
            lock = y.car->steering_lock;
        }
        std::cout << v.prefab << ": coasts " << coast << " m in " << coast_time << " s from 30 km/h; turns in "
                  << radius << " m at 8 km/h; steers " << steer_fast << " deg at 30 km/h\n";
        EXPECT_GT(coast, 12);
        EXPECT_LT(coast, 35);
        EXPECT_LT(coast_time, 10);
        EXPECT_LT(radius, v.max_radius);
        EXPECT_GT(radius, 1);
        EXPECT_GT(steer_fast, 2);
        EXPECT_LT(steer_fast, 0.5f * lock);
    }
}

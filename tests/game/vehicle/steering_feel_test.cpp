// Keyboard steering of the four vehicles: full lock held at 10 and 30 km/h on
// a flat field. Too slow a yaw and the truck feels dead; too fast a flick and
// the quad bike spins round before the player can let go.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <iostream>
#include <memory>
#include <string>

#include "platform/core/content.h"
#include "platform/physics/rigid_body.h"
#include "platform/vehicle/car_controller.h"
#include "support/test_world.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60;

struct Turn {
    float first_04s = 0;  // degrees of heading gained in the first 0.4 s of full lock
    float yaw_rate = 0;   // deg/s, settled
    float radius = 0;     // m, settled
};

float heading_of(const CarController& c) {
    const Vec3 f = c.transform().forward();
    return glm::degrees(std::atan2(f.x, f.z));
}

float wrap180(float a) {
    while (a > 180) a -= 360;
    while (a < -180) a += 360;
    return a;
}

// Full throttle to `kmh`, then full right lock at a held speed.
Turn full_lock(const std::string& prefab, float spawn_height, float kmh) {
    auto content = std::make_shared<Content>();
    std::string why;
    EXPECT_TRUE(content->open(default_content_root() / "snow", why)) << why;
    testing_support::TestWorld w;
    w->scenes().set_content(content);
    w.load(R"({"objects": [
      {"name": "Ground", "position": [0, -0.5, 0], "components": [{"class": "BoxCollider", "size": [3000, 1, 3000]}]},
      {"prefab": ")" + prefab + R"(", "name": "Car", "position": [0, )" + std::to_string(spawn_height) + R"(, 0]}]})");
    CarController* car = w.object("Car").get_component<CarController>();
    w.seconds(1, kFrame);
    auto hold = [&](float steer) {
        const float now = car->speed_kmh();
        car->gear = 1;
        car->steering = steer;
        car->throttle = std::clamp((kmh - now) * 0.5f, 0.0f, 1.0f);
        car->brake = now > kmh + 1.5f ? 0.3f : 0.0f;
        w.frames(1, kFrame);
    };
    for (int i = 0; i < 30 * 60 && car->speed_kmh() < kmh; ++i) hold(0);
    for (int i = 0; i < 60; ++i) hold(0);
    Turn t;
    const float start = heading_of(*car);
    for (int i = 0; i < 24; ++i) hold(1);
    t.first_04s = wrap180(heading_of(*car) - start);
    for (int i = 0; i < 96; ++i) hold(1);
    float yaw = 0, speed = 0;
    const int settle = 60;
    for (int i = 0; i < settle; ++i) {
        hold(1);
        yaw += glm::dot(car->angular_velocity(), car->transform().up());
        speed += glm::length(car->velocity());
    }
    yaw /= settle, speed /= settle;
    t.yaw_rate = glm::degrees(yaw);
    t.radius = std::abs(yaw) > 1e-3f ? speed / std::abs(yaw) : 1e9f;
    return t;
}

struct Feel {
    const char* prefab;
    float spawn_height;  // m, the prefab's origin above the ground at rest
};

const Feel kFeels[] = {{"PlowTruck", 0.6f}, {"Tructor", 0.9f}, {"ATV", 0.4f}, {"Ambulance", 0.5f}};

}  // namespace

TEST(SteeringFeel, FullLockYawRateAndRadiusAt10And30Kmh) {
    for (const Feel& f : kFeels) {
        for (float kmh : {10.0f, 30.0f}) {
            SCOPED_TRACE(std::string(f.prefab) + " at " + std::to_string(int(kmh)) + " km/h");
            const Turn t = full_lock(f.prefab, f.spawn_height, kmh);
            std::cout << std::fixed << std::setprecision(1) << f.prefab << " " << kmh << " km/h: " << t.yaw_rate
                      << " deg/s, radius " << t.radius << " m, " << t.first_04s << " deg in the first 0.4 s\n";
            EXPECT_GT(t.yaw_rate, 20) << "answers the keys";
            EXPECT_LT(t.yaw_rate, 60) << "no flick";
            EXPECT_LT(t.first_04s, 15) << "no flick";
        }
    }
}

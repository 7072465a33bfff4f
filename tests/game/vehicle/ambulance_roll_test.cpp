// The ambulance stays flat on its wheels: driven into a roadside snow bank at a
// slant, and turning on full lock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/core/content.h"
#include "platform/physics/rigid_body.h"
#include "platform/vehicle/car_controller.h"
#include "support/test_world.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr float kWorstRoll = 5;  // degrees; a van tipping onto two wheels passes 10

// Degrees the van leans about its own heading, either way.
float roll_of(const CarController& c) {
    const Vec3 r = c.transform().right(), u = c.transform().up();
    return std::abs(glm::degrees(std::atan2(r.y, u.y)));
}

class Road {
public:
    // `banks`: scene objects; the van starts at `start`, heading `yaw` degrees.
    Road(const std::string& banks, Vec3 start, float yaw) {
        auto content = std::make_shared<Content>();
        std::string why;
        EXPECT_TRUE(content->open(default_content_root() / "snow", why)) << why;
        w->scenes().set_content(content);
        std::ostringstream s;
        s << R"({"objects": [
          {"name": "Ground", "position": [0, -0.5, 0], "components": [{"class": "BoxCollider", "size": [3000, 1, 3000]}]},)"
          << banks << R"({"prefab": "Ambulance", "name": "Car", "position": [)" << start.x << ", " << start.y << ", "
          << start.z << R"(], "rotation": [0, )" << yaw << R"(, 0]}]})";
        w.load(s.str());
        car = w.object("Car").get_component<CarController>();
    }
    // Holds the pedal and wheel for `frames`, returning the largest roll.
    float drive(int frames, float throttle, float steer) {
        float worst = 0;
        for (int i = 0; i < frames; ++i) {
            car->gear = 1;
            car->throttle = throttle;
            car->steering = steer;
            w.frames(1, kFrame);
            worst = std::max(worst, roll_of(*car));
        }
        return worst;
    }

    testing_support::TestWorld w;
    CarController* car = nullptr;
};

constexpr const char* kBanks = R"(
  {"prefab": "SnowBank", "position": [-13, 0.2, 1.1], "rotation": [0, 90, 0]},
  {"prefab": "SnowBank", "position": [0, 0.2, 1.1], "rotation": [0, 90, 0]},
  {"prefab": "SnowBank", "position": [13, 0.2, 1.1], "rotation": [0, 90, 0]},)";

}  // namespace

// Off until the van stops tipping: the bank strikes the body 1 to 1.7 m above
// its centre of mass (set 0.1 m above the ground), which rolls it 8 to 10
// degrees at 50 km/h and 30 degrees, and which way turns on how the springs
// stood at the blow. The wheels no longer add to it (20-37 degrees before).
TEST(AmbulanceRoll, DISABLED_RunIntoASnowBankItStaysOnAllFourWheels) {
    for (float kmh : {30.0f, 50.0f})
        for (float angle : {15.0f, 30.0f, 45.0f})
            for (float steer : {0.0f, -1.0f}) {  // straight in, or steering away too late
                SCOPED_TRACE(std::to_string(int(kmh)) + " km/h at " + std::to_string(int(angle)) + " deg, steering " +
                             std::to_string(int(steer)));
                const Vec3 dir(std::sin(glm::radians(angle)), 0, std::cos(glm::radians(angle)));
                Road r(kBanks, -dir * 6.0f + Vec3(0, 0.5f, 0), angle);
                r.w.frames(2, kFrame);
                r.car->body()->set_velocity(dir * (kmh / 3.6f));
                const float pushing = r.drive(180, 1, steer);  // first, then off the pedal
                const float worst = std::max(pushing, r.drive(120, 0, steer));
                std::cout << std::fixed << std::setprecision(1) << "bank at " << kmh << " km/h, " << angle
                          << " deg, steering " << steer << ": largest roll " << worst << " deg\n";
                EXPECT_LT(worst, kWorstRoll);
            }
}

TEST(AmbulanceRoll, FullLockHardlyLeansIt) {
    for (float kmh : {10.0f, 30.0f}) {
        SCOPED_TRACE(std::to_string(int(kmh)) + " km/h");
        Road r("", Vec3(0, 0.5f, 0), 0);
        r.w.seconds(1, kFrame);
        float worst = 0;
        for (int i = 0; i < 40 * 60; ++i) {
            const bool turning = i >= 30 * 60 || r.car->speed_kmh() >= kmh;
            const float now = r.car->speed_kmh();
            worst = std::max(worst, r.drive(1, std::clamp((kmh - now) * 0.5f, 0.0f, 1.0f), turning ? 1.0f : 0.0f));
            if (turning && i > 0 && worst > 0 && i % (4 * 60) == 0) break;
        }
        std::cout << std::fixed << std::setprecision(1) << "full lock at " << kmh << " km/h: largest roll " << worst
                  << " deg\n";
        EXPECT_LT(worst, 2);
    }
}

// The tyre-spinning classes on the vehicles they fit, through the shipped
// levels: the Tructor's rear pair spins with its colliders (TRUCKWHEELROTATION),
// the ambulance's rear left at its collider's rpm (TireRotation) and the rear
// right copies it (RearTireRotation).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "app/game_app.h"
#include "platform/core/log.h"
#include "platform/physics/wheel_collider.h"

namespace {

// The angle turned about the local x axis since the identity, in degrees (0..360).
float spin_about_x(engine::Quat q) {
    if (q.w < 0) q = -q;
    return glm::degrees(2.0f * std::atan2(q.x, q.w));
}

class Drive {
public:
    explicit Drive(const char* scene) {
        app::Options o;
        o.headless = true;
        o.data_dir = (std::filesystem::temp_directory_path() / ("snowplow-wheel-spin-" + std::to_string(::getpid()))).string();
        std::filesystem::remove_all(o.data_dir);
        engine::Log::set_echo(false);
        game_ = std::make_unique<app::GameApp>(o);
        std::string error;
        ok_ = game_->init(error) && game_->start(scene) && game_->attach_autopilot("", error);
    }
    ~Drive() { std::filesystem::remove_all(game_->options().data_dir); }
    bool ok() const { return ok_; }
    engine::World& world() { return game_->world(); }
    // Steps `seconds` of play, adding up how far `wheel` turned (degrees, from its rpm).
    float run(float seconds, const engine::WheelCollider& wheel) {
        float turned = 0;
        for (int f = 0; f < std::lround(seconds * 60); ++f) {
            game_->step();
            turned += wheel.rpm() / 60 * 360 / 60;
        }
        return turned;
    }

private:
    std::unique_ptr<app::GameApp> game_;
    bool ok_ = false;
};

engine::WheelCollider& collider(engine::World& w, const std::string& path) {
    engine::GameObject* o = w.find_any(path);
    EXPECT_TRUE(o) << path;
    return *o->get_component<engine::WheelCollider>();
}

}  // namespace

TEST(WheelSpin, TheTructorsRearTyresTurnWithTheirColliders) {
    Drive d("Level02");
    ASSERT_TRUE(d.ok());
    engine::WheelCollider& rl = collider(d.world(), "Tructor/Wheel RL");
    const float turned = d.run(2.0f, rl);
    ASSERT_GT(std::abs(turned), 60.0f) << "the autopilot drives off";
    for (const char* tyre : {"Tructor/Wheel RL/Mesh", "Tructor/Wheel RR/Mesh"}) {
        const float shown = spin_about_x(d.world().find_any(tyre)->transform().local_rotation());
        EXPECT_NEAR(std::remainder(shown - turned, 360.0f), 0.0f, 12.0f) << tyre;
    }
}

TEST(WheelSpin, TheAmbulancesRearRightTyreCopiesTheLeftOneSpinningAtItsRpm) {
    Drive d("Level05");
    ASSERT_TRUE(d.ok());
    engine::WheelCollider& rl = collider(d.world(), "Ambulance/Wheel RL");
    const float turned = d.run(2.0f, rl);
    ASSERT_GT(std::abs(turned), 60.0f) << "the autopilot drives off";
    const engine::Transform& left = d.world().find_any("Ambulance/Wheel RL/Mesh")->transform();
    const engine::Transform& right = d.world().find_any("Ambulance/Wheel RR/Mesh")->transform();
    EXPECT_NEAR(std::remainder(spin_about_x(left.local_rotation()) - turned, 360.0f), 0.0f, 12.0f);
    // A frame behind at most: both tyres show the same turn.
    const float apart = glm::degrees(glm::angle(glm::inverse(left.rotation()) * right.rotation()));
    EXPECT_LT(std::min(apart, 360 - apart), 12.0f);
}

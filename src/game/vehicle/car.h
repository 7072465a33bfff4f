#pragma once
// A plain keyboard car on four wheel colliders: throttle and steering from the
// "Vertical" and "Horizontal" axes, brakes on space (or the gamepad's A),
// rear-wheel drive, front-wheel steering, wheel meshes following their
// colliders.
#include <array>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"

namespace engine {
class RigidBody;
class WheelCollider;
}

class Car : public engine::Behaviour {
    ENGINE_COMPONENT(Car)
public:
    // 0 front left, 1 front right, 2 rear left, 3 rear right.
    std::vector<engine::Ref<engine::GameObject>> wheelColliders;
    std::vector<engine::Ref<engine::GameObject>> wheels;  // the meshes, same order
    float enginePower = 150;  // drive strength, 0..1000
    float power = 0;          // motor torque sent last, N·m
    float brake = 0;          // brake torque sent last, N·m
    float steer = 0;          // steering angle sent last, degrees
    float maxSteer = 20;      // full steering angle, degrees, 0..45

    void describe(engine::Fields& f) override;
    void start() override;
    void update() override;

private:
    engine::WheelCollider* collider(size_t i) const;
    engine::RigidBody* body_ = nullptr;
};

#pragma once
// Spins its own object about local x with a wheel collider's rpm.
#include "platform/core/behaviour.h"
#include "platform/physics/wheel_collider.h"

class TireRotation : public engine::Behaviour {
    ENGINE_COMPONENT(TireRotation)
public:
    engine::Ref<engine::WheelCollider> Wheel;

    void describe(engine::Fields& f) override;
    void update() override;
};

#pragma once
// Keeps a wheel's mesh on its wheel collider: the collider's wheel pose
// already carries the steering and the rolling.
#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/physics/wheel_collider.h"

class WheelMesh : public engine::Behaviour {
    ENGINE_COMPONENT(WheelMesh)
public:
    engine::Ref<engine::WheelCollider> wheel;

    void describe(engine::Fields& f) override;
    void late_update() override;
};

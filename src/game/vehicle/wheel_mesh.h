#pragma once
// Keeps a wheel's mesh on its wheel collider: placed at the collider's wheel
// centre, steered with it and rolled by its rpm.
#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/physics/wheel_collider.h"

class WheelMesh : public engine::Behaviour {
    ENGINE_COMPONENT(WheelMesh)
public:
    engine::Ref<engine::WheelCollider> wheel;
    float roll = 0;  // degrees turned so far

    void describe(engine::Fields& f) override;
    void late_update() override;
};

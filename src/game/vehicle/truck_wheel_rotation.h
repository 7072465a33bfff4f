#pragma once
// Spins each tyre mesh with the wheel collider of the same index.
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/physics/wheel_collider.h"

class TRUCKWHEELROTATION : public engine::Behaviour {
    ENGINE_COMPONENT(TRUCKWHEELROTATION)
public:
    std::vector<engine::Ref<engine::WheelCollider>> wheels;
    std::vector<engine::Ref<engine::GameObject>> tyres;  // same order, at least as long

    void describe(engine::Fields& f) override;
    void update() override;
};

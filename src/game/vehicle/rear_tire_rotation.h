#pragma once
// Copies the world rotation of a working tyre onto its own object.
#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"

class RearTireRotation : public engine::Behaviour {
    ENGINE_COMPONENT(RearTireRotation)
public:
    engine::Ref<engine::GameObject> Working_Tire;

    void describe(engine::Fields& f) override;
    void update() override;
};

#pragma once
// The guidance arrow: stays level and turns towards its target, aiming at a
// point shifted by `xOffset` towards negative x.
#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"

class LookAtTarget : public engine::Behaviour {
    ENGINE_COMPONENT(LookAtTarget)
public:
    engine::Ref<engine::GameObject> Target;
    float xOffset = 3.5f;  // metres

    void describe(engine::Fields& f) override;
    void update() override;
};

#pragma once
// A snow piece that vanishes 0.2 s after the player touches it.
#include "platform/core/behaviour.h"

class SnowTrigger : public engine::Behaviour {
    ENGINE_COMPONENT(SnowTrigger)
public:
    void describe(engine::Fields& f) override;
    void on_trigger_enter(engine::Collider& other) override;
    engine::Routine wait();
};

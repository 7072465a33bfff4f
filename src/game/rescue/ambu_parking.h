#pragma once
// A plain arrival zone: the vehicle arriving completes the level half a
// second later.
#include "platform/core/behaviour.h"

class AmbuParking : public engine::Behaviour {
    ENGINE_COMPONENT(AmbuParking)
public:
    void describe(engine::Fields& f) override;
    void on_trigger_enter(engine::Collider& other) override;
    engine::Routine complete_level();
};

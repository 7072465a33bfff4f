#pragma once
// A spinning pick-up: the player collecting it counts one up on a counter
// shared by every pick-up for the life of the process.
#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"

class Rotator : public engine::Behaviour {
    ENGINE_COMPONENT(Rotator)
public:
    engine::Ref<engine::GameObject> display;  // text widget showing the count
    static int i;                             // pick-ups collected since the process started

    void describe(engine::Fields& f) override;
    void update() override;
    void on_trigger_enter(engine::Collider& other) override;
};

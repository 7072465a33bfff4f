#pragma once
// The inner zone that takes the stretcher in: two seconds after it arrives
// the doors close behind it and it is gone. It does not end the level.
#include "platform/anim/animator.h"
#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"

class dooranimationtrigger : public engine::Behaviour {
    ENGINE_COMPONENT(dooranimationtrigger)
public:
    engine::Ref<engine::GameObject> ambu_anim;
    engine::Ref<engine::Animator> anim;         // fetched before the first frame
    engine::Ref<engine::GameObject> stretcher;  // the root of the stretcher that entered last

    void describe(engine::Fields& f) override;
    void start() override;
    void on_trigger_enter(engine::Collider& other) override;
    engine::Routine close_doors();
};

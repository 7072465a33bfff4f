#pragma once
// The door zone behind the ambulance: the stretcher arriving opens the doors.
#include "platform/anim/animator.h"
#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"

class AmbuDoorsOpenScript : public engine::Behaviour {
    ENGINE_COMPONENT(AmbuDoorsOpenScript)
public:
    engine::Ref<engine::GameObject> ambu_anim;  // the ambulance body with the door animator
    engine::Ref<engine::Animator> anim;         // fetched before the first frame

    void describe(engine::Fields& f) override;
    void start() override;
    void on_trigger_enter(engine::Collider& other) override;
};

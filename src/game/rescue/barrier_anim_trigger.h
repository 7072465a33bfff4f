#pragma once
// The barrier zone: the vehicle arriving lifts the barrier arm, for good.
#include "platform/anim/animator.h"
#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"

class BarrierAnimTrigger : public engine::Behaviour {
    ENGINE_COMPONENT(BarrierAnimTrigger)
public:
    engine::Ref<engine::GameObject> Barrier;
    engine::Ref<engine::Animator> anim;  // the barrier's, fetched before the first frame

    void describe(engine::Fields& f) override;
    void start() override;
    void on_trigger_enter(engine::Collider& other) override;
};

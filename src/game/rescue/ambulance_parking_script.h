#pragma once
// An arrival zone that also shows its own dialog once the level is complete.
#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/anim/animator.h"
#include "platform/vehicle/path_follower.h"

class AmbulanceParkingScript : public engine::Behaviour {
    ENGINE_COMPONENT(AmbulanceParkingScript)
public:
    engine::Ref<engine::GameObject> levelCompleteDialog;
    engine::Ref<engine::GameObject> trolly;     // with a path follower
    engine::Ref<engine::GameObject> Stretcher;  // with an animator
    engine::Ref<engine::PathFollower> sm;       // fetched before the first frame; unused
    engine::Ref<engine::Animator> Anim;         // likewise

    void describe(engine::Fields& f) override;
    void start() override;
    void on_trigger_enter(engine::Collider& other) override;
    engine::Routine complete_level();
};

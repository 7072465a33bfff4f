#pragma once
// The inner zone that loads the stretcher and ends the level: at once the
// view moves to the ambulance and the stretcher is gone, a second later the
// doors close, two seconds after that the level is complete.
#include "game/state/gameplay_script.h"
#include "platform/anim/animator.h"
#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/render/camera.h"

class closeAnim : public engine::Behaviour {
    ENGINE_COMPONENT(closeAnim)
public:
    engine::Ref<engine::GameObject> ambu_anim;
    engine::Ref<engine::Animator> anim;         // fetched before the first frame
    engine::Ref<engine::GameObject> stretcher;  // the root of the stretcher that entered last
    engine::Ref<engine::Camera> maincamera, ambu_camera;
    engine::Ref<engine::GameObject> Gameplayscript;
    engine::Ref<GamePlay_Script> gp_script;     // fetched before the first frame

    void describe(engine::Fields& f) override;
    void start() override;
    void on_trigger_enter(engine::Collider& other) override;
    engine::Routine close_and_complete();
};

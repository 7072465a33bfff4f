#pragma once
// A road or field zone the animal missions watch: an animal running into it
// fails the level at once; a vehicle earns a warning the first time, and a
// failed level five seconds after any later time.
#include "game/state/gameplay_script.h"
#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/ui/ui_text.h"

class Animalcollision : public engine::Behaviour {
    ENGINE_COMPONENT(Animalcollision)
public:
    engine::Ref<engine::GameObject> gameplayscript;
    engine::Ref<GamePlay_Script> Gp_script;  // fetched before the first frame
    engine::Ref<engine::GameObject> text;    // the warning panel
    engine::Ref<engine::UiText> waring_text;
    int count = 0;                           // vehicle hits so far

    void describe(engine::Fields& f) override;
    void start() override;
    void on_trigger_enter(engine::Collider& other) override;
    engine::Routine hide_warning();
    engine::Routine warn_then_fail();
};

#include "game/rescue/close_anim.h"

#include "game/rescue/rescue_zone.h"
#include "platform/core/class_registry.h"

ENGINE_REGISTER(closeAnim);

namespace {
constexpr double kCloseDelay = 1;     // seconds of game time from entry to the doors closing
constexpr double kCompleteDelay = 2;  // seconds from the doors closing to completion
}  // namespace

void closeAnim::describe(engine::Fields& f) {
    Behaviour::describe(f);
    f.field("ambu_anim", ambu_anim);
    f.field("anim", anim);
    f.field("stretcher", stretcher);
    f.field("maincamera", maincamera);
    f.field("ambu_camera", ambu_camera);
    f.field("Gameplayscript", Gameplayscript);
    f.field("gp_script", gp_script);
    f.routine("close_and_complete", &closeAnim::close_and_complete);
}

void closeAnim::start() {
    // Each is fetched on its own, so a missing one does not lose the other.
    if (ambu_anim) anim = ambu_anim->get_component<engine::Animator>();
    gp_script = Gameplayscript->get_component<GamePlay_Script>();
}

void closeAnim::on_trigger_enter(engine::Collider& other) {
    if (!rescue_zone::root_tagged(other, "Stretcher")) return;
    stretcher = &rescue_zone::root_of(other);
    // The routine starts first, so missing cameras cannot cost the completion.
    start_routine("close_and_complete");
    maincamera->set_enabled(false);
    ambu_camera->set_enabled(true);
    stretcher->set_active(false);
}

engine::Routine closeAnim::close_and_complete() {
    co_await engine::wait_seconds(kCloseDelay);
    anim->set_bool("IsOpen", false);
    anim->set_bool("IsClose", true);
    co_await engine::wait_seconds(kCompleteDelay);
    gp_script->level_complete_dailoug();
}

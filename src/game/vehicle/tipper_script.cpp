/*
 * Runs a single timed sequence from start: a five-second wait, the "Up" clip, then "Down", with no
 * repeat.
 */
#include "game/vehicle/tipper_script.h"

#include "platform/anim/animation.h"
#include "platform/core/class_registry.h"

ENGINE_REGISTER(TipperScript);

void TipperScript::describe(engine::Fields& f) {
    Behaviour::describe(f);
    f.field("Tipper", Tipper);
    f.routine("PlayAnimations", &TipperScript::PlayAnimations);
}

void TipperScript::start() { start_routine("PlayAnimations"); }

engine::Routine TipperScript::PlayAnimations() {
    co_await engine::wait_seconds(5);
    auto* anim = Tipper->get_component<engine::Animation>();
    if (!anim) co_return;
    anim->play("Up");
    // Waiting out the clip's own length keeps "Down" from cutting the lift short, even if the clip
    // is retimed.
    co_await engine::wait_seconds(anim->length("Up"));
    // The tipper may have gone during the lift.
    if (auto* still = Tipper->get_component<engine::Animation>()) still->play("Down");
}

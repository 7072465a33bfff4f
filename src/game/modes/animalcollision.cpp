/*
 * Turns trigger entries into a warning or a failed level. An animal goes straight to the fail
 * dialogue; a vehicle raises count, which chooses between a routine that just hides the panel and
 * one that also fails the level.
 */
#include "game/modes/animalcollision.h"

#include "platform/core/class_registry.h"
#include "platform/physics/collider.h"

ENGINE_REGISTER(Animalcollision);

namespace {
constexpr double kWarningSeconds = 5;  // game time the warning shows (and, after a repeat, until the fail)
}

void Animalcollision::describe(engine::Fields& f) {
    Behaviour::describe(f);
    f.field("gameplayscript", gameplayscript);
    f.field("Gp_script", Gp_script);
    f.field("text", text);
    f.field("waring_text", waring_text);
    f.field("count", count);
    // Both routines are started by these names in on_trigger_enter(), so the strings must match.
    f.routine("hide_warning", &Animalcollision::hide_warning);
    f.routine("warn_then_fail", &Animalcollision::warn_then_fail);
}

void Animalcollision::start() { Gp_script = gameplayscript->get_component<GamePlay_Script>(); }

void Animalcollision::on_trigger_enter(engine::Collider& other) {
    // An animal may carry its tag on the collider's own object or on the root; a vehicle is
    // recognised by its root alone.
    if (other.game_object().compare_tag("Animal") || other.root().compare_tag("Animal")) {
        Gp_script->level_fail_dailoug();
        return;
    }
    if (!other.root().compare_tag("Vehical")) return;
    // Nothing here resets count: a first hit at 10 s warns until 15 s, and a second at 30 s fails
    // the level at 35 s.
    ++count;
    if (count == 1) {
        text->set_active(true);
        start_routine("hide_warning");
    } else {
        waring_text->set_text("You crashed again !!!");
        text->set_active(true);
        start_routine("warn_then_fail");  // each later hit waits on its own
    }
}

engine::Routine Animalcollision::hide_warning() {
    co_await engine::wait_seconds(kWarningSeconds);
    text->set_active(false);
}

engine::Routine Animalcollision::warn_then_fail() {
    co_await engine::wait_seconds(kWarningSeconds);
    text->set_active(false);
    Gp_script->level_fail_dailoug();
}

/*
 * Counts timeleft down by the frame time, with min holding the minutes still to come, and redraws
 * the HUD text on each update. start() finds the level controller on the Gameplay_script object;
 * update() moves to the next minute or, with none left, reports the failure to that controller.
 */
#include "game/state/timerscript.h"

#include "game/state/gameplay_script.h"
#include "game/state/scene_helpers.h"
#include "game/state/timer_format.h"
#include "platform/core/class_registry.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

ENGINE_REGISTER(Timerscript);

void Timerscript::describe(engine::Fields& f) {
    Behaviour::describe(f);
    f.field("timeleft", timeleft);
    f.field("min", min);
    f.field("timer", timer);
    f.field("Gameplay_script", Gameplay_script);
    f.field("Gp_script", Gp_script);
}

std::string Timerscript::read_out(float minutes, float seconds) {
    return timer_format::plain(minutes) + ":" + timer_format::two_digits(seconds);
}

void Timerscript::start() {
    // This lookup replaces whatever the Gp_script field held before. Null is allowed: the clock
    // then runs without failing the level.
    Gp_script = Gameplay_script ? Gameplay_script->get_component<GamePlay_Script>() : nullptr;
    if (!Gp_script) engine::Log::warning("Timerscript: Gameplay_script carries no level controller; time-out fails nothing");
    if (timer) scene_helpers::set_text(*timer, timer_format::plain(min) + ":" + timer_format::plain(timeleft));
}

void Timerscript::show() {
    if (timer) scene_helpers::set_text(*timer, read_out(min, timeleft));
}

void Timerscript::update() {
    timeleft -= world().time().delta_time;
    if (timeleft < 1 && min >= 1) {
        show();
        timeleft = 60;
        min -= 1;
    } else if (timeleft < 0.5f && min == 0) {
        // Below half a second the rounded read-out reaches zero: 0.4 is drawn as 0:00. The exact
        // test on min relies on it being whole, since it drops in steps of 1.
        show();
        if (Gp_script) Gp_script->level_fail_dailoug();
    }
    show();
}

/*
 * Shrinks a bar once a second and opens the fail panel at the end. Each DecTimer run takes one
 * step and starts the next run, so the bar's own x scale is the only record of the time left.
 */
#include "game/state/level_timer_script.h"

#include "platform/core/class_registry.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

ENGINE_REGISTER(LevelTimerScript);

void LevelTimerScript::describe(engine::Fields& f) {
    Behaviour::describe(f);
    f.field("bar", bar);
    f.field("timeOfLevel", timeOfLevel);
    f.field("decValue", decValue);
    f.field("gameFailDialog", gameFailDialog);
    f.method("StartTimer", &LevelTimerScript::StartTimer);
}

void LevelTimerScript::StartTimer() {
    start_routine(DecTimer(1), "DecTimer");
}

engine::Routine LevelTimerScript::DecTimer(float delay) {
    co_await engine::wait_seconds(delay);
    if (!bar) {
        engine::Log::warning("LevelTimerScript: no bar to count down");
        co_return;
    }
    engine::Vec3 s = bar->transform().local_scale();
    s.x -= decValue;
    bar->transform().set_local_scale(s);
    // With a scale of 1 and decValue 0.25 the bar goes 0.75, 0.5, 0.25; the last is not above
    // 0.25, so the panel opens after three seconds.
    if (s.x > decValue) start_routine(DecTimer(1), "DecTimer");
    else if (gameFailDialog) gameFailDialog->set_active(true);
}

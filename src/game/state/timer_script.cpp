/*
 * Runs a countdown held in two floats, min and sec. start() loads them for the chosen level, and
 * update() calls TimerFunc() on frames where gameStart is set and stopTimer is not. TimerFunc()
 * takes off the frame time, borrows a minute when the seconds run out and redraws the text. When
 * no minute is left to borrow, it raises levelFailBool and stopTimer, and the latter ends the
 * counting.
 */
#include "game/state/timer_script.h"

#include "game/state/scene_helpers.h"
#include "game/state/stored_keys.h"
#include "game/state/timer_format.h"
#include "platform/core/class_registry.h"
#include "platform/core/log.h"
#include "platform/core/settings.h"
#include "platform/core/world.h"

ENGINE_REGISTER(Timer_Script);

void Timer_Script::describe(engine::Fields& f) {
    Behaviour::describe(f);
    f.field("gameStart", gameStart);
    f.field("levelFailBool", levelFailBool);
    f.field("levelCompleteBool", levelCompleteBool);
    f.field("stopTimer", stopTimer);
    f.field("min", min);
    f.field("sec", sec);
    f.field("timer", timer);
    f.field("mint", mint);
    f.field("seco", seco);
    f.method("TimerFunc", &Timer_Script::TimerFunc);
}

void Timer_Script::start() {
    const int level = world().settings().get_int(stored_keys::LevelSelected, 0);
    // Levels count from 1, table entries from 0. Level 0 would wrap to a huge index here, so the
    // next line tests the level as well.
    const size_t i = static_cast<size_t>(level - 1);
    if (level < 1 || i >= mint.size() || i >= seco.size()) {
        // Reading past the tables would be garbage; the clock starts at 0:00.
        engine::Log::warning("Timer_Script: no start time for LevelSelected " + std::to_string(level));
        return;
    }
    min = mint[i];
    sec = seco[i];
}

void Timer_Script::update() {
    engine::Log::debug(std::string("Timer_Script: gameStart ") + (gameStart ? "true" : "false"));
    if (gameStart && !stopTimer) TimerFunc();
}

void Timer_Script::TimerFunc() {
    sec -= world().time().delta_time;
    if (sec <= 0) {
        if (min > 0) {
            sec = 59;
            min -= 1;
            gameStart = true;
        }
        // A borrow has just set sec to 59, so 1:00 runs on as 0:59. At exactly 0 with no minutes
        // left, 0:00 is still drawn and the failure comes a frame later.
        if (min <= 0 && sec < 0) {
            levelFailBool = true;
            stopTimer = true;
            return;
        }
    }
    if (timer) scene_helpers::set_text(*timer, timer_format::plain(min) + ":" + timer_format::two_digits(sec));
}

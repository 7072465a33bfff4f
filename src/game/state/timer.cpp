/*
 * Elapsed time is never accumulated per frame: it is worked out on request as now minus the start
 * minus the total paused time. Pausing and resuming only adjust that paused total, and Increment
 * and Decrement shift the start. Start has to run first, because the fields begin at -1 and it
 * sets them through reset.
 */
#include "game/state/timer.h"

#include "platform/core/class_registry.h"
#include "platform/core/world.h"

ENGINE_REGISTER(Timer);

void Timer::describe(engine::Fields& f) {
    Behaviour::describe(f);
    f.field("isStarted", isStarted);
    f.field("isPaused", isPaused);
    f.field("timeDelay", timeDelay);
    f.method("reset", &Timer::reset);
    f.method("Start", &Timer::Start);
    f.method("pause", &Timer::pause);
    f.method("resume", &Timer::resume);
    f.method("SetTimeDuration", &Timer::SetTimeDuration);
    f.method("Increment", &Timer::Increment);
    f.method("Decrement", &Timer::Decrement);
}

double Timer::now() const {
    return world().time().time_since_level_load();
}

void Timer::reset() {
    isStarted = false;
    isPaused = false;
    start_paused_seconds = 0;
    paused_seconds = 0;
    start_seconds = now();
    startTime = 0;
}

void Timer::Start() {
    reset();
    start_seconds = now();
    isPaused = false;
    isStarted = true;
}

// A pause while paused keeps the first one's start, and a resume while
// running has no pause to end: either would lose or invent paused time.
void Timer::pause() {
    if (isPaused) return;
    isPaused = true;
    start_paused_seconds = now();
}

void Timer::resume() {
    if (!isPaused) return;
    isPaused = false;
    // Started at 10, paused at 14 and resumed at 17, the timer reads 20 - 10 - 3 = 7 at time 20.
    paused_seconds += now() - start_paused_seconds;
}

void Timer::SetTimeDuration(float t) {
    timeDelay = t;
}

void Timer::Increment(float s) {
    // A later start means less elapsed time: started at 10, at time 15 an Increment of 3 leaves 2
    // seconds.
    start_seconds += s;
    if (now() < start_seconds) reset();
}

void Timer::Decrement(float s) {
    start_seconds -= s;
    if (start_seconds < 0) reset();
}

float Timer::GetElapsedSeconds() {
    if (!isPaused) seconds = now() - start_seconds - paused_seconds;
    return static_cast<float>(seconds);
}

int Timer::GetElapsedTime() {
    return static_cast<int>(GetElapsedSeconds());
}

bool Timer::Toggle() {
    if (isPaused) return false;
    seconds = now() - start_seconds - paused_seconds;
    if (seconds - startTime >= timeDelay) {
        // The next interval counts from this call, not from the ideal tick: with a delay of 1, a
        // tick at 1.25 puts the next at 2.25 or later.
        startTime = seconds;
        return true;
    }
    return false;
}

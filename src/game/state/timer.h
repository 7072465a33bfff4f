#pragma once
// A pausable stopwatch over the game time since the scene loaded, with a
// repeating interval test (Toggle). Start is also its before-first-frame hook,
// so it runs by itself once its scene starts.
#include "platform/core/behaviour.h"

class Timer : public engine::Behaviour {
    ENGINE_COMPONENT(Timer)
public:
    // The stopwatch's "start": the time it counts from, s. (start() is the
    // engine's hook, so the field carries a longer name.)
    double start_seconds = -1;
    double startTime = -1;             // elapsed value at the last Toggle tick, s
    double seconds = -1;               // elapsed value computed last, s
    bool isStarted = false;
    double start_paused_seconds = -1;  // when the current pause began, s
    double paused_seconds = -1;        // total paused time, s
    bool isPaused = false;
    float timeDelay = 0;               // Toggle interval, s, >= 0

    void describe(engine::Fields& f) override;
    void start() override { Start(); }

    void reset();
    void Start();
    void pause();
    void resume();
    void SetTimeDuration(float t);
    void Increment(float s);
    void Decrement(float s);
    int GetElapsedTime();
    float GetElapsedSeconds();
    bool Toggle();

private:
    double now() const;
};

#pragma once
// A countdown shown as a shrinking bar: every second the bar loses decValue of
// its x scale, and the fail panel opens when one step or less is left.
#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"

class LevelTimerScript : public engine::Behaviour {
    ENGINE_COMPONENT(LevelTimerScript)
public:
    engine::Ref<engine::GameObject> bar;  // x scale is the time left, 1 = full
    float timeOfLevel = 0;                // seconds; scene data only
    float decValue = 0.1f;                // x scale removed per second, > 0
    engine::Ref<engine::GameObject> gameFailDialog;

    void describe(engine::Fields& f) override;
    void StartTimer();
    engine::Routine DecTimer(float delay);
};

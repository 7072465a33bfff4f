#pragma once
// The minutes-and-seconds countdown of the sibling modes; its start time comes
// from per-level tables indexed by the stored "LevelSelected".
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"

class Timer_Script : public engine::Behaviour {
    ENGINE_COMPONENT(Timer_Script)
public:
    bool gameStart = false;
    bool levelFailBool = false;
    bool levelCompleteBool = false;
    bool stopTimer = false;
    float min = 0, sec = 0;  // remaining minutes and seconds
    engine::Ref<engine::GameObject> timer;  // the text widget of the read-out
    std::vector<float> mint, seco;          // start minutes and seconds per level

    void describe(engine::Fields& f) override;
    void start() override;
    void update() override;
    void TimerFunc();
};

#pragma once
// The countdown of the timed snow and ambulance levels: minutes and seconds on
// the HUD, and a failed level through the level controller when time is up.
#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"

class GamePlay_Script;

class Timerscript : public engine::Behaviour {
    ENGINE_COMPONENT(Timerscript)
public:
    float timeleft = 0;  // seconds part of the remaining time, 0..60
    float min = 0;       // whole minutes remaining, >= 0
    engine::Ref<engine::GameObject> timer;  // the text widget of the read-out
    engine::Ref<engine::GameObject> Gameplay_script;
    engine::Ref<GamePlay_Script> Gp_script;

    void describe(engine::Fields& f) override;
    void start() override;
    void update() override;

    // "M:SS": minutes as they stand, seconds rounded half to even, two digits.
    static std::string read_out(float min, float timeleft);

private:
    void show();
};

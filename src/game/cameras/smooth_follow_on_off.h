#pragma once
// Pins the main camera to an inside anchor by switching its follow off.
#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"

class SmoothFollowOnOff : public engine::Behaviour {
    ENGINE_COMPONENT(SmoothFollowOnOff)
public:
    engine::Ref<engine::GameObject> MC, Inside, boat1, GP;
    bool isenable = false;

    void describe(engine::Fields& f) override;
    void start() override { isenable = false; }
    void update() override;
    void EnableSmoothFollow();
    void DisableSmoothFollow();
};

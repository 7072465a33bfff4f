#pragma once
// A parking-detection zone: two seconds after an object tagged "GameOver"
// touched it, it raises the shared parked flag and reports a crash to the
// object tagged "GamePlay". It counts down once.
#include "platform/core/behaviour.h"

class Parking : public engine::Behaviour {
    ENGINE_COMPONENT(Parking)
public:
    float Totaltime = 2;          // seconds of game time left before the detection fires
    bool StartDetection = false;  // the countdown runs
    static bool Isparked;         // shared by every Parking; cleared as each one starts

    void describe(engine::Fields& f) override;
    void start() override;
    void update() override;
    void on_trigger_enter(engine::Collider& other) override;

private:
    void fire();
};

#pragma once
// The racing modes' dashboard input: on-screen pedals and steering buttons
// (and the keyboard axes) driving one car controller every frame.
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace engine {

class CarController;

class RaceCarDashboard : public Behaviour {
    ENGINE_COMPONENT(RaceCarDashboard)
public:
    Ref<CarController> car_controller;
    bool use_keyboard = true;  // the "Vertical", "Horizontal" and "Jump" axes count too

    // Held state of the on-screen buttons.
    bool accelerate_held = false, reverse_held = false;
    bool left_held = false, right_held = false, handbrake_held = false;

    void describe(Fields& f) override;
    void update() override;

    void accelerate_down() { accelerate_held = true; }
    void accelerate_up() { accelerate_held = false; }
    void reverse_down() { reverse_held = true; }
    void reverse_up() { reverse_held = false; }
    void steer_left_down() { left_held = true; }
    void steer_left_up() { left_held = false; }
    void steer_right_down() { right_held = true; }
    void steer_right_up() { right_held = false; }
    void handbrake_down() { handbrake_held = true; }
    void handbrake_up() { handbrake_held = false; }
};

}  // namespace engine

#pragma once
// The touch joystick rider, on the knob object: a finger on the knob drags it,
// which turns the animal, walks it (side-stepping too) and picks its walk clip
// by how far the knob is pushed; letting go puts the knob back and plays an
// idle clip. It rests while the game is paused, but the jump and attack
// buttons still play. On a desktop the arrow keys and the gamepad's left
// stick push the knob too (see JoystickRider).
#include "game/modes/joystick_rider.h"

class PlayerJoyStick : public JoystickRider {
    ENGINE_COMPONENT(PlayerJoyStick)
public:
    int touchToWatch = -1;  // index of the touch holding the knob, -1 none

    PlayerJoyStick();
    void describe(engine::Fields& f) override;
    void start() override;
    void update() override;

private:
    void grab_or_release();
    void drive();
    void move_player() override;
};

#pragma once
// The joystick rider that also takes a mouse and keys, on the knob object.
// Differs from PlayerJoyStick: it ignores the pause; Space asks for a jump and
// D for an attack while held; the animal only walks forward at the pace of
// the push and turns, or backs up at a fixed pace while the knob is low; the
// jump plays `jumpAnimation` without the bark.
//
// Pointers by platform: android reads touches, ios touches unless an action
// plays (then the mouse, which a phone emulates from touch 0), a desktop the
// mouse and also real touches (a touch-screen laptop). The arrow keys and the
// gamepad's left stick push the knob too (see JoystickRider).
//
// Mended: letting go of the mouse button also lets go of the knob, so the
// animal does not follow a cursor that only hovers; and the finger that took
// the knob keeps it while it stays down, so a thumb that slides past the
// knob's edge goes on walking the animal.
#include "game/modes/joystick_rider.h"

namespace engine {
struct Touch;
}

class PlayerJoyStickMouse : public JoystickRider {
    ENGINE_COMPONENT(PlayerJoyStickMouse)
public:
    int fingerId = -1;                      // id of the finger holding the knob, -1 none
    engine::Vec3 TouchPosition{0, 0, 0};    // that finger's screen point, pixels
    std::string jumpAnimation;              // set to "Jump" before the first frame

    static constexpr float kBackwardPace = 10;  // m/s backing up while the knob is low

    PlayerJoyStickMouse();
    void describe(engine::Fields& f) override;
    void start() override;
    void update() override;

private:
    // The mouse as this frame's platform gives it (a phone emulates it from touch 0).
    struct Mouse {
        engine::Vec2 position{0, 0};
        bool went_down = false, went_up = false;
    };
    enum class Holder { none, mouse, touch };

    Mouse mouse() const;
    bool mobile() const;
    void read_keys();
    void mouse_grab_and_release();
    void touch_grab_and_release();
    const engine::Touch* live_touch(int id) const;  // the finger still down with that id
    void drive();
    void move_player() override;
    std::string jump_clip() const override { return jumpAnimation; }

    Holder holder_ = Holder::none;
};

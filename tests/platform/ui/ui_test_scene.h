#pragma once
// A small HUD-like scene shared by the UI tests, and a behaviour that writes
// down every bound method the widgets call.
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/math.h"

namespace ui_test {

extern std::vector<std::string> calls;

class Recorder : public engine::Behaviour {
    ENGINE_COMPONENT(Recorder)
public:
    void describe(engine::Fields& f) override;
    void pause_game_play() { calls.push_back("pause"); }
    void change_car(int direction) { calls.push_back("change_car " + std::to_string(direction)); }
    void down(std::string what) { calls.push_back("down " + what); }
    void up(std::string what) { calls.push_back("up " + what); }
    void pressed_by(engine::GameObject* button);
};

// Canvas "HUD" on an 800 x 480 design screen:
//   Pause   top-right 80x80, 10 px in; click -> pause_game_play
//   Next    top-left 80x80; click -> change_car 1 (a button that is not interactable)
//   Accel   bottom-right 100x100; pointer down/up -> down/up "accel"
//   Left    bottom-left 100x100; pointer down/up -> down/up "left"; also a click button
//   Horn    centre 100x100; pointer down -> pressed_by (its own object)
//   Panel   full-screen, inactive; a blocking image above the rest when shown
extern const char* kHudScene;

}  // namespace ui_test

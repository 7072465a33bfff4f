/*
 * Reads press, hold and position from the first touch if there is one, otherwise from the mouse;
 * the mouse is ignored during a touch, so the three answers share one source.
 */
#include "game/cameras/primary_pointer.h"

namespace primary_pointer {

using engine::TouchPhase;

bool went_down(const engine::Input& input) {
    if (input.touch_count() > 0) return input.touch(0).phase == TouchPhase::began;
    return input.get_mouse_button_down(0);
}

bool held(const engine::Input& input) {
    if (input.touch_count() > 0) {
        const TouchPhase p = input.touch(0).phase;
        return p != TouchPhase::ended && p != TouchPhase::canceled;
    }
    return input.get_mouse_button(0);
}

engine::Vec2 position(const engine::Input& input) {
    return input.touch_count() > 0 ? input.touch(0).position : input.mouse_position();
}

}  // namespace primary_pointer

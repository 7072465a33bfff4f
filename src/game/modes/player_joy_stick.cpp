/*
 * Feeds touches into the shared knob code and walks the animal along and across its heading.
 * update() starts requested actions ahead of the pause check, then settles whether a touch holds
 * the knob before drive() uses it. touchToWatch carries the choice from the grab to the drive, and
 * the keys get their turn only when no touch holds the knob.
 */
#include "game/modes/player_joy_stick.h"

#include "game/state/static_variables.h"
#include "platform/core/class_registry.h"
#include "platform/core/fields.h"
#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/physics/character_controller.h"

ENGINE_REGISTER(PlayerJoyStick);

namespace {
constexpr float kWalkScale = 8;  // move per unit of push, x playerSpeed x speed, m/s
constexpr JoystickRider::Tuning kTouchTuning{
    .pace = {0.5f, 2.5f, 2.0f},
    .turn = 7,
    .jump_wait = 0.1f,
    .jump_height = 1,
    .woof = true,
    .idle_advances_during_actions = false,
    .walk_stores_walk_clip = false,
};
}  // namespace

PlayerJoyStick::PlayerJoyStick() : JoystickRider(kTouchTuning) {}

void PlayerJoyStick::describe(engine::Fields& f) {
    JoystickRider::describe(f);
    f.field("touchToWatch", touchToWatch);
}

void PlayerJoyStick::start() {
    // Whatever playerSpeed held before the start is replaced.
    playerSpeed = 4;
    set_up();
}

void PlayerJoyStick::update() {
    start_requested_actions();
    if (StaticVariables::game_Pause) return;
    grab_or_release();
    drive();
    if (!isJoyStickTouched) keys_drive();
    fall();
}

void PlayerJoyStick::grab_or_release() {
    const engine::Input& in = world().input();
    // A grab needs a finger on the knob, and the first such touch wins. Here the hold ends when
    // the last finger has left the screen, not when a particular one lifts.
    if (in.touch_count() > 0 && !isJoyStickTouched) {
        for (int i = 0; i < in.touch_count(); ++i) {
            if (!knob_hit(in.touch(i).position)) continue;
            isJoyStickTouched = StaticVariables::isTouchPressed = true;
            touchToWatch = i;
            break;
        }
    } else if (in.touch_count() == 0 && isJoyStickTouched) {
        isJoyStickTouched = StaticVariables::isTouchPressed = false;
        knob_to_rest();
        touchToWatch = -1;
        next_idle_clip();
    }
}

void PlayerJoyStick::drive() {
    const engine::Input& in = world().input();
    if (!isJoyStickTouched || in.touch_count() == 0) return;
    // Touch 0 decides whether the thumb is still in the left quarter, whichever touch holds the knob.
    const int quarter = static_cast<int>(screen_size().x) / 4;
    // Whole pixels: a screen 1079 wide gives a limit of 269.
    if (in.touch(0).position.x < static_cast<float>(quarter)) {
        knob_step(in.touch(touchToWatch).position);
        move_player();
    } else {
        release_knob();  // StaticVariables::isTouchPressed stays set
    }
}

void PlayerJoyStick::move_player() {
    turn_player();
    const engine::Transform& t = player->transform();
    // joyDelta.x is minus the upward push, so the closing -1 turns the sum into forward x up +
    // right x sideways. Pushing straight up by 0.05 with playerSpeed 4 and speed 2.5 gives 0.05 x
    // 4 x 2.5 x 8 = 4 m/s along the heading turn_player() has just set.
    const engine::Vec3 step = (t.forward() * joyDelta.x - t.right() * joyDelta.z) * playerSpeed * frame_seconds() * -1.0f;
    controller->move(step * speed * kWalkScale);
}

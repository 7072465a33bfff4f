/*
 * Lets a mouse or a finger hold the knob and walks the animal straight ahead or back. update()
 * gathers key requests and starts actions, then runs the grab methods chosen by platform. holder_
 * records which pointer has the knob, so that the two do not fight over it, and drive() uses it to
 * pick the point to follow. A finger is tracked by fingerId, with TouchPosition as its latest
 * place.
 */
#include "game/modes/player_joy_stick_mouse.h"

#include "game/state/static_variables.h"
#include "platform/core/class_registry.h"
#include "platform/core/device.h"
#include "platform/core/fields.h"
#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/physics/character_controller.h"

ENGINE_REGISTER(PlayerJoyStickMouse);

namespace {
constexpr JoystickRider::Tuning kMouseTuning{
    .pace = {0.7f, 1.5f, 2.0f},
    .turn = 10,
    .jump_wait = 0.5f,
    .jump_height = 0.67f,
    .woof = false,
    .idle_advances_during_actions = true,
    .walk_stores_walk_clip = true,
};

// A touch the system cancels lets go just as a lifted finger does.
bool finished(engine::TouchPhase p) { return p == engine::TouchPhase::ended || p == engine::TouchPhase::canceled; }
}  // namespace

PlayerJoyStickMouse::PlayerJoyStickMouse() : JoystickRider(kMouseTuning) {
    // Set in the constructor and left alone by start(), so these act as defaults that scene data
    // may replace.
    playerSpeed = 0.5f;
    animIndex = 1;
}

void PlayerJoyStickMouse::describe(engine::Fields& f) {
    JoystickRider::describe(f);
    f.field("fingerId", fingerId);
    f.field("TouchPosition", TouchPosition);
    f.field("jumpAnimation", jumpAnimation);
}

void PlayerJoyStickMouse::start() {
    jumpAnimation = "Jump";
    set_up();
}

bool PlayerJoyStickMouse::mobile() const {
    return world().device().platform() != engine::Platform::other;
}

PlayerJoyStickMouse::Mouse PlayerJoyStickMouse::mouse() const {
    const engine::Input& in = world().input();
    // On a phone touch 0 stands in for the mouse button, so the grab code can treat both alike.
    if (!mobile()) return {in.mouse_position(), in.get_mouse_button_down(0), in.get_mouse_button_up(0)};
    if (in.touch_count() == 0) return {};
    const engine::Touch& t = in.touch(0);
    return {t.position, t.phase == engine::TouchPhase::began, finished(t.phase)};
}

void PlayerJoyStickMouse::update() {
    // Keys come before start_requested_actions(), so a press starts its action in the same frame.
    read_keys();
    start_requested_actions();
    switch (world().device().platform()) {
        case engine::Platform::android: touch_grab_and_release(); break;
        case engine::Platform::ios:
            // During an action the emulated mouse handles the knob here; at other times the
            // touches do.
            if (isJumping || isAttacking) mouse_grab_and_release();
            else touch_grab_and_release();
            break;
        case engine::Platform::other:
            // The mouse goes first. If it takes the knob, the touch method sees holder_ set and
            // grabs nothing.
            mouse_grab_and_release();
            touch_grab_and_release();
            break;
    }
    // An attack lets go of the knob, whoever held it.
    if (!isJoyStickTouched) holder_ = Holder::none;
    drive();
    if (!isJoyStickTouched) keys_drive();
    fall();
}

void PlayerJoyStickMouse::read_keys() {
    const engine::Input& in = world().input();
    if (in.get_key(engine::Key::space)) isJumping_call_anim();
    if (in.get_key(engine::Key::d)) isAttacking_call_anim();
}

void PlayerJoyStickMouse::mouse_grab_and_release() {
    const Mouse m = mouse();
    if (m.went_down && holder_ == Holder::none && knob_hit(m.position)) {
        isJoyStickTouched = StaticVariables::isTouchPressed = true;
        holder_ = Holder::mouse;
    } else if (m.went_up && holder_ != Holder::touch) {
        // This runs for a release anywhere, even when nobody held the knob, so a plain click also
        // brings on the next idle clip. A knob held by a finger is left alone.
        knob_to_rest();
        StaticVariables::isTouchPressed = false;
        next_idle_clip();
        isJoyStickTouched = false;
        holder_ = Holder::none;
    }
}

void PlayerJoyStickMouse::touch_grab_and_release() {
    const engine::Input& in = world().input();
    // The finger that took the knob keeps it while it stays down, wherever it
    // slides: a thumb pushed past the knob's edge must not lose the animal.
    // (Grabbing anew each frame, only by a finger on the knob, stalled the walk
    // whenever a thumb overshot.) Leaving the left quarter still lets go.
    if (holder_ == Holder::touch) {
        // The finger is looked up again by its id, since its place in the touch list may change
        // from frame to frame.
        const engine::Touch* held = live_touch(fingerId);
        if (held) TouchPosition = engine::Vec3(held->position, 0);
        else {
            // Only the hold ends here; when the touch is still listed as finished, the loop below
            // puts the knob back and plays the idle clip.
            isJoyStickTouched = false;
            holder_ = Holder::none;
        }
    }
    // Computed after the hold check, so when one finger lifts, another already on the knob can
    // take over in the same frame.
    bool grabbed = holder_ != Holder::none;
    for (const engine::Touch& t : in.touches()) {
        if (!grabbed && !finished(t.phase) && knob_hit(t.position)) {
            grabbed = isJoyStickTouched = true;
            holder_ = Holder::touch;
            TouchPosition = engine::Vec3(t.position, 0);
            fingerId = t.id;
        }
        if (finished(t.phase) && t.id == fingerId) {
            knob_to_rest();
            // With the id cleared, a finished touch still listed in the next frame does not set
            // off the release again.
            fingerId = -1;
            next_idle_clip();
        }
    }
}

const engine::Touch* PlayerJoyStickMouse::live_touch(int id) const {
    // A finished touch can still be in the list, so matching the id alone would keep a lifted
    // finger alive.
    for (const engine::Touch& t : world().input().touches())
        if (t.id == id && !finished(t.phase)) return &t;
    return nullptr;
}

void PlayerJoyStickMouse::drive() {
    if (!isJoyStickTouched) return;
    const bool by_touch = holder_ == Holder::touch;
    // A phone tests its emulated mouse (touch 0); a desktop the pointer that holds the knob.
    const engine::Vec2 test = by_touch && !mobile() ? engine::Vec2(TouchPosition) : mouse().position;
    // On a phone the tested and the followed point can differ: touch 0 is tested against the left
    // quarter while the knob follows TouchPosition. On a desktop both come from the pointer that
    // holds the knob.
    const engine::Vec2 follow = by_touch || mobile() ? engine::Vec2(TouchPosition) : mouse().position;
    const int quarter = static_cast<int>(screen_size().x) / 4;
    if (test.x < static_cast<float>(quarter)) {
        knob_step(follow);
        move_player();
    } else {
        release_knob();
        // release_knob() belongs to the base class and knows nothing of holder_, so it is cleared
        // here to let the next press grab the knob.
        holder_ = Holder::none;
    }
}

void PlayerJoyStickMouse::move_player() {
    turn_player();
    const engine::Vec3 forward = player->transform().forward();
    // Backing up has a fixed pace, free of playerSpeed and speed. Ahead, playerSpeed 0.5 and the
    // middle pace 1.5 give 0.75 m/s; the push length counts only through the pace, and sideways
    // push only turns the animal.
    if (isMovingBackWard) controller->move(forward * frame_seconds() * kBackwardPace * -1.0f);
    else controller->move(forward * frame_seconds() * playerSpeed * speed);
}

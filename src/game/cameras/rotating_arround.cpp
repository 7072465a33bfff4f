/*
 * Orbits the object around its target, driven by the pointer or by leftover momentum. While the
 * pointer is held, update turns the object by this frame's movement and adds that movement to
 * touchXDistance; once released, coast shrinks the sum and uses it as the turning speed.
 */
#include "game/cameras/rotating_arround.h"

#include <algorithm>

#include "platform/core/class_registry.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"

ENGINE_REGISTER(RotatingArround);

void RotatingArround::describe(engine::Fields& f) {
    Behaviour::describe(f);
    f.field("RotationSpeed", RotationSpeed);
    f.field("touchSpeed", touchSpeed);
    f.field("MinRotationSpeed", MinRotationSpeed);
    f.field("touchXDistance", touchXDistance);
    f.field("CarDecrementSpeed", CarDecrementSpeed);
    f.field("MaxRotationSpeed", MaxRotationSpeed);
    f.field("target", target);
    f.field("touchDeltaPosition", touchDeltaPosition);
    f.field("touchDeltaPositionWindowPercentage", touchDeltaPositionWindowPercentage);
    f.field("pos", pos);
}

bool RotatingArround::pointer(bool& began, engine::Vec2& delta) {
    const engine::Input& in = world().input();
    if (in.touch_count() > 0) {
        began = in.touch(0).phase == engine::TouchPhase::began;
        delta = in.touch(0).delta;
        return true;
    }
    const engine::Vec2 mouse = in.mouse_position();
    began = in.get_mouse_button_down(0);
    // A press starts with no movement, so the distance the mouse travelled before it does not jerk
    // the camera.
    delta = began ? engine::Vec2(0, 0) : mouse - last_mouse_;
    last_mouse_ = mouse;
    return in.get_mouse_button(0);
}

void RotatingArround::orbit(float degrees) {
    transform().rotate_around(target->transform().position(), engine::Vec3(0, 1, 0), degrees);
}

void RotatingArround::update() {
    const float dt = world().time().delta_time;
    bool began = false;
    engine::Vec2 d{0, 0};
    if (!pointer(began, d)) {
        coast(dt);
        return;
    }
    // A new press drops the old momentum, so only the current drag feeds the next coast.
    if (began) touchXDistance = 0;
    touchDeltaPositionWindowPercentage = {d.x / 1024.0f, d.y / 768.0f};
    touchDeltaPosition = {d.x * touchSpeed, d.y * touchSpeed};
    pos = transform().position();
    touchXDistance += d.x * touchSpeed;
    // A move of 10 pixels at touchSpeed 2 and a dt of 0.02 turns 4 degrees.
    orbit(d.x * touchSpeed * dt * 10);
}

// The decay is a step per frame, not per second: a flick dies faster at a
// higher frame rate.
void RotatingArround::coast(float dt) {
    const float lo = MinRotationSpeed;
    // Zero falls in this branch, so a press without movement idles in the positive direction;
    // otherwise the sign of the drag is kept.
    if (touchXDistance >= 0 && touchXDistance <= lo) {
        touchXDistance = RotationSpeed = lo;
    } else if (touchXDistance >= -lo && touchXDistance < 0) {
        touchXDistance = RotationSpeed = -lo;
    } else {
        touchXDistance = std::clamp(touchXDistance, -MaxRotationSpeed, MaxRotationSpeed);
        const float step = CarDecrementSpeed + dt;
        // The max stops the step from overshooting the idle speed: with the defaults, 15 drops to
        // about 5, then to 2 and not below.
        if (touchXDistance > lo) touchXDistance = std::max(lo, touchXDistance - step);
        else if (touchXDistance < -lo) touchXDistance = std::min(-lo, touchXDistance + step);
        RotationSpeed = touchXDistance;
    }
    orbit(RotationSpeed * dt);
}

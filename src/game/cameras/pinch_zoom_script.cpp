/*
 * Turns a two-finger gesture into a change of the main camera's field of view. Each update
 * compares the distance between the fingers now with the distance before this frame's movement;
 * the sign of the change picks the direction, and the finger speeds decide whether it counts.
 */
#include "game/cameras/pinch_zoom_script.h"

#include <algorithm>
#include <string>

#include "platform/core/class_registry.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"

ENGINE_REGISTER(PinchZoomScript);

void PinchZoomScript::describe(engine::Fields& f) {
    Behaviour::describe(f);
    f.field("curDist", curDist);
    f.field("prevDist", prevDist);
    f.field("touchDelta", touchDelta);
    f.field("speedTouch0", speedTouch0);
    f.field("speedTouch1", speedTouch1);
    f.field("varianceInDistances", varianceInDistances);
    f.field("minPinchSpeed", minPinchSpeed);
    f.field("speed", speed);
}

void PinchZoomScript::start() {
    // These assignments replace values the three fields were given before start.
    varianceInDistances = 1;
    minPinchSpeed = 1.5f;
    speed = 1;
}

namespace {
// Pixels per second; a touch that has not changed for no time has no speed.
float speed_of(const engine::Touch& t) { return t.delta_time > 0 ? glm::length(t.delta) / t.delta_time : 0.0f; }

void log_fov(float fov) { engine::Log::debug("field of view " + std::to_string(fov)); }
}  // namespace

void PinchZoomScript::update() {
    const engine::Input& in = world().input();
    if (in.touch_count() != 2) return;
    const engine::Touch& t0 = in.touch(0);
    const engine::Touch& t1 = in.touch(1);
    if (t0.phase != engine::TouchPhase::moved || t1.phase != engine::TouchPhase::moved) return;
    curDist = engine::Vec3(t0.position - t1.position, 0);
    // Subtracting each finger's delta gives its previous position, so no state from the last frame
    // is needed.
    prevDist = engine::Vec3((t0.position - t0.delta) - (t1.position - t1.delta), 0);
    touchDelta = glm::length(curDist) - glm::length(prevDist);
    speedTouch0 = speed_of(t0);
    speedTouch1 = speed_of(t1);
    engine::Camera* cam = engine::Camera::main(world());
    if (!cam) return;
    const bool both_fast = speedTouch0 > minPinchSpeed && speedTouch1 > minPinchSpeed;
    float& fov = cam->field_of_view;
    // With varianceInDistances at 1 this holds for a touchDelta of 0 or less, so an unchanged
    // distance also widens; the test below takes the rest, so one frame cannot do both.
    if (fov < kWidenBelow && touchDelta + varianceInDistances <= 1 && both_fast) {
        fov = std::clamp(fov + speed, kMinFov, kMaxFov);
        log_fov(fov);
    }
    if (fov > kNarrowAbove && touchDelta + varianceInDistances > 1 && both_fast) {
        fov = std::clamp(fov - speed, kMinFov, kMaxFov);
        log_fov(fov);
    }
}

/*
 * Moves a trailing camera by one frame, easing its heading and height before placing and aiming
 * it.
 */
#include "game/cameras/follow_step.h"

#include <cmath>

float lerp_angle(float from, float to, float t) {
    // From 350 to 10 the difference is -340, which becomes +20; the result runs on past 360 and is
    // not wrapped.
    float delta = std::fmod(to - from, 360.0f);
    if (delta > 180) delta -= 360;
    if (delta < -180) delta += 360;
    return from + delta * engine::clamp01(t);
}

void follow_step(engine::Transform& camera, const engine::Transform& target, const FollowSettings& s, float dt) {
    const float wanted_heading = target.euler_angles().y;
    const float wanted_height = target.position().y + s.height;
    float heading = camera.euler_angles().y;
    float height = camera.position().y;
    heading = lerp_angle(heading, wanted_heading, s.rotationDamping * dt);
    height = engine::lerp(height, wanted_height, s.heightDamping * dt);
    const engine::Quat turn = engine::angle_axis_degrees(heading, engine::Vec3(0, 1, 0));
    engine::Vec3 p = target.position() - turn * engine::Vec3(0, 0, 1) * s.distance;
    p.y = height;
    // The position is set first because look_at aims from where the camera stands.
    camera.set_position(p);
    camera.look_at(target.position());
}

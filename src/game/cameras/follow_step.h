#pragma once
// The smooth-follow step both follow cameras share: heading and height ease
// towards the target's, the horizontal distance is exact every frame, and the
// camera looks at the target with world up.
#include "platform/core/transform.h"

struct FollowSettings {
    float distance = 10;        // horizontal distance behind the target, metres
    float height = 5;           // height above the target's origin, metres
    float heightDamping = 2;    // height easing rate, per second
    float rotationDamping = 3;  // heading easing rate, per second
};

void follow_step(engine::Transform& camera, const engine::Transform& target, const FollowSettings& s, float dt);

// Interpolates angles in degrees the shorter way round; t is clamped to 0..1.
float lerp_angle(float from, float to, float t);

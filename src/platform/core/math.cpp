/*
 * Builds rotations and takes them apart on top of GLM, with angles in degrees for callers, and
 * adds scalar helpers for stepping and blending.
 */
#include "platform/core/math.h"

#include <algorithm>
#include <cmath>

namespace engine {

Quat angle_axis_degrees(float degrees, Vec3 axis) {
    return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

Quat euler_degrees(Vec3 e) {
    const Quat yaw = angle_axis_degrees(e.y, Vec3(0, 1, 0));
    const Quat pitch = angle_axis_degrees(e.x, Vec3(1, 0, 0));
    const Quat roll = angle_axis_degrees(e.z, Vec3(0, 0, 1));
    return yaw * pitch * roll;
}

Vec3 to_euler_degrees(const Quat& q) {
    // Inverse of yaw * pitch * roll (Y-X-Z order).
    const Mat4 m = glm::mat4_cast(q);
    // m[col][row]
    const float sin_pitch = std::clamp(-m[2][1], -1.0f, 1.0f);
    float pitch = std::asin(sin_pitch);
    float yaw, roll;
    if (std::abs(sin_pitch) < 0.9999f) {
        yaw = std::atan2(m[2][0], m[2][2]);
        roll = std::atan2(m[0][1], m[1][1]);
    } else {
        // Near pitch 90 or -90, yaw and roll turn about the same axis, so roll is set to 0 and yaw
        // takes up both: pitch 90, yaw 50, roll 20 comes back as yaw 30.
        yaw = std::atan2(-m[0][2], m[0][0]);
        roll = 0;
    }
    // asin and atan2 give signed angles; -10 becomes 350.
    auto wrap = [](float deg) {
        deg = std::fmod(deg, 360.0f);
        return deg < 0 ? deg + 360.0f : deg;
    };
    return {wrap(glm::degrees(pitch)), wrap(glm::degrees(yaw)), wrap(glm::degrees(roll))};
}

Quat look_rotation(Vec3 forward, Vec3 up) {
    if (glm::length(forward) < 1e-6f) return kIdentity;
    const Vec3 f = glm::normalize(forward);
    Vec3 r = glm::cross(up, f);
    // Forward parallel to up leaves no sideways direction, so z stands in for up; if forward lies
    // along z too, right becomes x.
    if (glm::length(r) < 1e-6f) r = glm::cross(Vec3(0, 0, 1), f);
    if (glm::length(r) < 1e-6f) r = Vec3(1, 0, 0);
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

float move_towards(float current, float target, float max_delta) {
    // Lands exactly on the target: from 0 to 10 by 3 gives 3, 6, 9, 10.
    if (std::abs(target - current) <= max_delta) return target;
    return current + (target > current ? max_delta : -max_delta);
}

float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace engine

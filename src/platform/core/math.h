#pragma once
// Vector maths shared by the engine and the game: x right, y up, z forward.
#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color&) const = default;
};

inline const Quat kIdentity{1, 0, 0, 0};

// Euler angles in degrees: yaw about y, pitch about x, roll about z; applied
// roll first, then pitch, then yaw.
Quat euler_degrees(Vec3 pitch_yaw_roll);
Vec3 to_euler_degrees(const Quat& q);
Quat angle_axis_degrees(float degrees, Vec3 axis);
// Rotation whose forward (+z) looks along `forward` with `up` as close to up as possible.
Quat look_rotation(Vec3 forward, Vec3 up = Vec3(0, 1, 0));

float move_towards(float current, float target, float max_delta);
float lerp(float a, float b, float t);
float clamp01(float v);

}  // namespace engine

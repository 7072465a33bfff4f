#pragma once
// How far, big, heavy and fast anything in the physics world may be. Bullet's
// broadphase keeps its bounds in floats: far past these they lose all
// precision and its tree optimiser tramples the heap. Content past them is a
// content error at load; a body that runs past them at play time is frozen;
// a push past them from game code or a scenario is ignored (each logged once).
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/core/math.h"

namespace engine::world_limits {

constexpr float kRange = 1e5f;      // metres: every coordinate of a position, centre or bound, and every size
constexpr float kMaxMass = 1e6f;    // kg per body (a loaded plow truck is about 1e4)
constexpr float kMaxForce = 1e9f;   // N (N·s, N·m, m/s² or m/s by the push's mode) of one push
constexpr float kMaxSpeed = 1e4f;   // m/s, and rad/s for a spin; faster is a runaway

inline bool in_range(float v, float limit = kRange) { return std::abs(v) <= limit; }  // false for NaN
inline bool in_range(Vec3 v, float limit = kRange) {
    return in_range(v.x, limit) && in_range(v.y, limit) && in_range(v.z, limit);
}
inline bool sane_mass(float kg) { return kg > 0 && kg <= kMaxMass; }

inline std::string number_text(float v) {
    char s[32];
    std::snprintf(s, sizeof s, "%g", static_cast<double>(v));
    return s;
}
inline std::string vec_text(Vec3 v) {
    return "[" + number_text(v.x) + ", " + number_text(v.y) + ", " + number_text(v.z) + "]";
}

}  // namespace engine::world_limits

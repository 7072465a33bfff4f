/*
 * Copies vectors, rotations and poses component by component between the two libraries, and tests
 * vectors for NaN or infinity.
 */
#pragma once
// Conversions between the engine's glm types and Bullet's.
#include <btBulletDynamicsCommon.h>

#include "platform/core/math.h"

namespace engine {

inline btVector3 to_bt(Vec3 v) { return btVector3(v.x, v.y, v.z); }
inline btQuaternion to_bt(Quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline btTransform to_bt(Vec3 p, Quat q) { return btTransform(to_bt(q), to_bt(p)); }
inline Vec3 to_vec(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
// glm's constructor takes w first and Bullet's takes it last, so the order differs.
inline Quat to_quat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

inline bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace engine

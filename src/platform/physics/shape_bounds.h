#pragma once
// Whether a shape, or a body's bounds over a step, lie inside the physics
// world's range (world_limits::kRange metres each way). Bullet's broadphase
// loses all precision past it.
#include <btBulletDynamicsCommon.h>

#include "platform/core/math.h"

namespace engine {

// The shape's box at a pose (metres, world) lies inside the world's range.
bool inside_world(const btCollisionShape& shape, const btTransform& pose, Vec3& lo_out, Vec3& hi_out);

// Where Bullet's broadphase will hold a body at `pose` moving by `reach` (metres)
// in a step (it widens a moving body's bounds to where the step may take it):
// inside the world.
bool body_fits_world(const btRigidBody& rb, const btTransform& pose, const btVector3& reach);

}  // namespace engine

/*
 * Turns Bullet bounds into corner points and tests those against the world limits, using a box for
 * a shape at one pose and a sphere for a body in motion.
 */
#include "platform/physics/shape_bounds.h"

#include "platform/physics/bullet_math.h"
#include "platform/physics/world_limits.h"

namespace engine {

bool inside_world(const btCollisionShape& shape, const btTransform& pose, Vec3& lo_out, Vec3& hi_out) {
    btVector3 lo, hi;
    shape.getAabb(pose, lo, hi);
    lo_out = to_vec(lo);
    hi_out = to_vec(hi);
    return world_limits::in_range(lo_out) && world_limits::in_range(hi_out);
}

bool body_fits_world(const btRigidBody& rb, const btTransform& pose, const btVector3& reach) {
    btVector3 center;
    btScalar radius;
    rb.getCollisionShape()->getBoundingSphere(center, radius);
    // The radius fills all three axes, so c - r and c + r are opposite corners of the box round
    // the sphere, tested where the step starts and where it ends.
    const Vec3 c = to_vec(pose * center), r(radius), to = c + to_vec(reach);
    return world_limits::in_range(c - r) && world_limits::in_range(c + r) && world_limits::in_range(to - r) &&
           world_limits::in_range(to + r);
}

}  // namespace engine

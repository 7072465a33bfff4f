#pragma once
// The Bullet shape a collider builds, with whatever the shape refers to.
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/core/math.h"

namespace engine {

struct ColliderShape {
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleMesh> mesh;  // triangle meshes reference it
    std::vector<float> heights;            // height fields reference it
    // Where the shape's origin sits, in the collider object's frame (metres,
    // scale applied) and turned with it; a height field ignores the turn.
    Vec3 offset{0, 0, 0};
    bool ignores_rotation = false;
};

}  // namespace engine

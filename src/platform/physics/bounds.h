#pragma once
// An axis-aligned box in world space around a collider (the render meshes
// have their own Bounds, so this one has a name of its own).
#include "platform/core/math.h"

namespace engine {

struct ShapeBounds {
    Vec3 center{0, 0, 0};
    Vec3 extents{0, 0, 0};  // half the size on each axis, metres

    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    Vec3 size() const { return extents * 2.0f; }
    bool contains(Vec3 p) const {
        const Vec3 d = glm::abs(p - center);
        return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
    }
};

}  // namespace engine

/*
 * Builds a Bullet sphere from a local centre and radius, and reports each edit through
 * shape_changed().
 */
#include "platform/physics/sphere_collider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/class_registry.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/collider_shape.h"
#include "platform/physics/described_field.h"

namespace engine {

ENGINE_REGISTER(SphereCollider);

void SphereCollider::describe(Fields& f) {
    Collider::describe(f);
    described_field<Vec3>(f, "center", [&] { return center_; }, [&](Vec3 v) { set_center(v); });
    described_field<float>(f, "radius", [&] { return radius_; }, [&](float v) { set_radius(v); });
}

void SphereCollider::set_center(Vec3 c) {
    center_ = c;
    shape_changed();
}

void SphereCollider::set_radius(float r) {
    radius_ = r;
    shape_changed();
}

bool SphereCollider::build_shape(Vec3 world_scale, bool, ColliderShape& out, std::string& why) const {
    // A Bullet sphere cannot be stretched, so the largest axis wins: radius 0.5 at scale (1, -3,
    // 2) gives 1.5. The absolute value keeps mirrored objects from getting a negative radius.
    const Vec3 s = glm::abs(world_scale);
    const float r = radius_ * std::max({s.x, s.y, s.z});
    if (!std::isfinite(r) || !finite(center_) || radius_ <= 0 || r <= 1e-5f) {
        why = "radius " + std::to_string(radius_) + " is degenerate";
        return false;
    }
    out.shape = std::make_unique<btSphereShape>(r);
    // The signed scale is used here, so the centre of a mirrored object lands on its mirrored
    // side.
    out.offset = center_ * world_scale;
    return true;
}

}  // namespace engine

/*
 * Turns a capsule collider's centre, radius, height and axis into one of Bullet's three capsule
 * shapes. Setters accept whatever they are given and report a changed shape; build_shape does the
 * checking, and a refusal carries its reason in why.
 */
#include "platform/physics/capsule_collider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/class_registry.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/collider_shape.h"
#include "platform/physics/described_field.h"

namespace engine {

ENGINE_REGISTER(CapsuleCollider);

void CapsuleCollider::describe(Fields& f) {
    Collider::describe(f);
    described_field<Vec3>(f, "center", [&] { return center_; }, [&](Vec3 v) { set_center(v); });
    described_field<float>(f, "radius", [&] { return radius_; }, [&](float v) { set_radius(v); });
    described_field<float>(f, "height", [&] { return height_; }, [&](float v) { set_height(v); });
    described_field<int>(f, "direction", [&] { return direction_; }, [&](int v) { set_direction(v); });
}

void CapsuleCollider::set_center(Vec3 c) {
    center_ = c;
    shape_changed();
}
void CapsuleCollider::set_radius(float r) {
    radius_ = r;
    shape_changed();
}
void CapsuleCollider::set_height(float h) {
    height_ = h;
    shape_changed();
}
void CapsuleCollider::set_direction(int axis) {
    direction_ = axis;
    shape_changed();
}

bool CapsuleCollider::build_shape(Vec3 world_scale, bool, ColliderShape& out, std::string& why) const {
    // Must come before the scaling below, which uses direction_ as an index into the scale vector.
    if (direction_ < 0 || direction_ > 2) {
        why = "direction " + std::to_string(direction_) + " is not 0 (x), 1 (y) or 2 (z)";
        return false;
    }
    const Vec3 s = glm::abs(world_scale);
    const float along = s[direction_];
    // A capsule's cross-section stays round, so the larger of the two scales across the axis sets
    // the radius.
    const float across = std::max(s[(direction_ + 1) % 3], s[(direction_ + 2) % 3]);
    const float r = radius_ * across;
    const float h = height_ * along;
    if (!std::isfinite(r) || !std::isfinite(h) || !finite(center_) || radius_ <= 0 || r <= 1e-5f ||
        height_ < 0) {
        why = "radius " + std::to_string(radius_) + " and height " + std::to_string(height_) +
              " are degenerate";
        return false;
    }
    // Bullet wants the length between the cap centres, not end to end. Radius 0.5 and height 2
    // along y at scale (2, 3, 1) give r = 1, h = 6 and a cylinder of 4; a height below 2r gives 0,
    // a sphere.
    const float cylinder = std::max(0.0f, h - 2 * r);
    if (direction_ == 0) out.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
    else if (direction_ == 1) out.shape = std::make_unique<btCapsuleShape>(r, cylinder);
    else out.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
    out.offset = center_ * world_scale;
    return true;
}

}  // namespace engine

/*
 * Turns a box collider's centre and size into a Bullet box shape. The setters, which the described
 * fields also write through, store a value and report the shape as changed; build_shape then
 * derives the scaled shape and its offset, or gives a reason for refusing.
 */
#include "platform/physics/box_collider.h"

#include <algorithm>

#include "platform/core/class_registry.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/collider_shape.h"
#include "platform/physics/described_field.h"

namespace engine {

ENGINE_REGISTER(BoxCollider);

namespace {
std::string text(Vec3 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}
}  // namespace

void BoxCollider::describe(Fields& f) {
    Collider::describe(f);
    described_field<Vec3>(f, "center", [&] { return center_; }, [&](Vec3 v) { set_center(v); });
    described_field<Vec3>(f, "size", [&] { return size_; }, [&](Vec3 v) { set_size(v); });
}

void BoxCollider::set_center(Vec3 c) {
    center_ = c;
    shape_changed();
}

void BoxCollider::set_size(Vec3 s) {
    size_ = s;
    shape_changed();
}

bool BoxCollider::build_shape(Vec3 world_scale, bool, ColliderShape& out, std::string& why) const {
    const Vec3 half = glm::abs(size_ * world_scale) * 0.5f;
    // The unscaled size is tested as well because the absolute value in half hides a negative
    // size. On failure, out is left untouched.
    if (!finite(half) || !finite(center_) || std::min({size_.x, size_.y, size_.z}) <= 0 ||
        std::min({half.x, half.y, half.z}) <= 1e-5f) {
        why = "size " + text(size_) + " at scale " + text(world_scale) + " is degenerate";
        return false;
    }
    // Bullet takes half sizes: (2, 1, 4) at scale (-1, 2, 1) gives (1, 1, 2).
    auto box = std::make_unique<btBoxShape>(to_bt(half));
    // Bullet keeps the margin inside the box; thin boxes need a thinner one.
    box->setMargin(std::min(0.04f, 0.5f * std::min({half.x, half.y, half.z})));
    out.shape = std::move(box);
    out.offset = center_ * world_scale;
    return true;
}

}  // namespace engine

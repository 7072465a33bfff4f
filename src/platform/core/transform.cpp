/*
 * Keeps a pose as local position, rotation and scale, and rebuilds its world values only when they
 * are read. Setters store local values, then changed() marks this pose and those below it stale;
 * world readers go through refresh(), which works down from the nearest fresh ancestor.
 * World-space setters first convert into the parent's frame, so the local values stay the one
 * source of truth. The parent links belong to the GameObject tree and are looked up there.
 */
#include "platform/core/transform.h"

#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/game_object.h"

namespace engine {

namespace {
uint64_t g_transform_version = 1;

// Exact comparison: a scale off by a rounding error just takes the slower matrix path. Zero is
// refused because inverse_transform_point() divides by the scale.
bool is_uniform(Vec3 s) { return s.x == s.y && s.y == s.z && s.x != 0; }
}  // namespace

uint64_t Transform::global_version() { return g_transform_version; }

void Transform::changed() {
    ++g_transform_version;
    mark_stale();
}

// This pose and every pose below it are out of date. A stale pose has only
// stale poses below it (a refresh always refreshes the parent first), and
// nobody has read it since its version last moved, so there is nothing to do.
void Transform::mark_stale() {
    if (stale_) return;
    ++version_;
    stale_ = true;
    if (watcher_) watcher_->transform_moved(*this);
    for (GameObject* c : owner_.children()) c->transform().mark_stale();
}

// Recurses upwards until it meets a pose that is not stale, so reading one leaf leaves its whole
// chain of ancestors fresh as well.
void Transform::refresh() const {
    if (!stale_) return;
    const Transform* p = parent();
    if (p) {
        p->refresh();
        world_ = p->world_ * local_matrix();
        world_rotation_ = p->world_rotation_ * local_rotation_;
        // Multiplied axis by axis, so a turned child under an uneven scale is only approximated
        // here; world_ holds the exact skew.
        world_scale_ = p->world_scale_ * local_scale_;
        uniform_ = p->uniform_ && is_uniform(local_scale_);
    } else {
        world_ = local_matrix();
        world_rotation_ = local_rotation_;
        world_scale_ = local_scale_;
        uniform_ = is_uniform(local_scale_);
    }
    stale_ = false;
}

void Transform::set_local_position(Vec3 p) {
    local_position_ = p;
    changed();
}
void Transform::set_local_rotation(Quat q) {
    // Kept at unit length, because other methods use the conjugate as the inverse.
    local_rotation_ = glm::normalize(q);
    changed();
}
void Transform::set_local_scale(Vec3 s) {
    local_scale_ = s;
    changed();
}

Transform* Transform::parent() const {
    GameObject* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}
size_t Transform::child_count() const { return owner_.child_count(); }
Transform& Transform::child(size_t i) const { return owner_.child(i).transform(); }

// A point is scaled first, then rotated, then moved: with scale 2 and position (1,0,0), the point
// (1,0,0) lands on (3,0,0).
Mat4 Transform::local_matrix() const {
    Mat4 m = glm::translate(Mat4(1), local_position_);
    m *= glm::mat4_cast(local_rotation_);
    return glm::scale(m, local_scale_);
}

Mat4 Transform::local_to_world() const {
    refresh();
    return world_;
}

Mat4 Transform::world_to_local() const { return glm::inverse(local_to_world()); }

Vec3 Transform::position() const {
    refresh();
    return Vec3(world_[3]);
}

Quat Transform::rotation() const {
    refresh();
    return world_rotation_;
}

Vec3 Transform::lossy_scale() const {
    refresh();
    return world_scale_;
}

void Transform::set_position(Vec3 p) {
    const Transform* par = parent();
    set_local_position(par ? par->inverse_transform_point(p) : p);
}

void Transform::set_position_and_rotation(Vec3 p, Quat q) {
    const Transform* par = parent();
    local_position_ = par ? par->inverse_transform_point(p) : p;
    local_rotation_ = glm::normalize(par ? glm::conjugate(par->rotation()) * q : q);
    changed();
}

void Transform::set_rotation(Quat q) {
    const Transform* par = parent();
    set_local_rotation(par ? glm::inverse(par->rotation()) * q : q);
}

Vec3 Transform::transform_point(Vec3 local) const {
    return Vec3(local_to_world() * Vec4(local, 1));
}
// For a pose at (1,0,0) with scale 2 and no rotation, world (5,0,0) gives (5 - 1) / 2 = 2 on x.
Vec3 Transform::inverse_transform_point(Vec3 world) const {
    refresh();
    // Rotations and one scale all the way up: undo them directly, no matrix inverse.
    if (uniform_) return glm::conjugate(world_rotation_) * (world - Vec3(world_[3])) / world_scale_.x;
    return Vec3(glm::inverse(world_) * Vec4(world, 1));
}
Vec3 Transform::transform_direction(Vec3 local) const { return rotation() * local; }
Vec3 Transform::inverse_transform_direction(Vec3 world) const {
    return glm::inverse(rotation()) * world;
}

void Transform::translate(Vec3 delta, Space relative_to) {
    // The self direction is rotated but not scaled, so delta's length is in world units either
    // way.
    set_position(position() + (relative_to == Space::self ? transform_direction(delta) : delta));
}

void Transform::rotate(Vec3 e, Space relative_to) {
    const Quat q = euler_degrees(e);
    // Multiplying on the right turns about the object's own axes; on the left, about the world's.
    if (relative_to == Space::self) set_local_rotation(local_rotation_ * q);
    else set_rotation(q * rotation());
}

void Transform::rotate_axis(Vec3 axis, float degrees, Space relative_to) {
    const Quat q = angle_axis_degrees(degrees, axis);
    if (relative_to == Space::self) set_local_rotation(local_rotation_ * q);
    else set_rotation(q * rotation());
}

void Transform::rotate_around(Vec3 point, Vec3 axis, float degrees) {
    const Quat q = angle_axis_degrees(degrees, axis);
    set_position(point + q * (position() - point));
    set_rotation(q * rotation());
}

void Transform::look_at(Vec3 target, Vec3 world_up) {
    const Vec3 dir = target - position();
    // A target this close gives no usable direction, so the rotation stays as it was.
    if (glm::length(dir) < 1e-6f) return;
    set_rotation(look_rotation(dir, world_up));
}

}  // namespace engine

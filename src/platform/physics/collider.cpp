/*
 * Holds a collider's settings and its link to the physics world. Enabling registers it and
 * disabling takes it out again; the setters store a checked value and mark the shape as changed,
 * and the rebuild itself waits for the world's next refresh. attached_rigidbody() and bounds() run
 * that refresh first, so they answer from current shapes and attachments.
 */
#include "platform/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/world.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/described_field.h"
#include "platform/physics/physics_entry.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"

namespace engine {

void Collider::describe(Fields& f) {
    Component::describe(f);
    described_field<bool>(f, "is_trigger", [&] { return is_trigger_; }, [&](bool v) { set_trigger(v); });
    described_field<float>(f, "friction", [&] { return friction_; }, [&](float v) { set_friction(v); });
    described_field<float>(f, "bounciness", [&] { return bounciness_; }, [&](float v) { set_bounciness(v); });
}

void Collider::on_enable() { world().system<PhysicsWorld>().add_collider(*this); }

void Collider::on_disable() {
    // The world clears physics_ when it lets go of the collider or is destroyed itself, so a
    // disable after that does nothing.
    if (physics_) physics_->remove_collider(*this);
}

void Collider::set_trigger(bool on) {
    if (on == is_trigger_) return;
    is_trigger_ = on;
    shape_changed();
}

void Collider::set_friction(float f) {
    // NaN would pass through the clamp unchanged, so it is refused and the old value stays; a
    // finite 3 is stored as 2.
    if (!std::isfinite(f)) return;
    friction_ = std::clamp(f, 0.0f, 2.0f);
    shape_changed();
}

void Collider::set_bounciness(float b) {
    if (!std::isfinite(b)) return;
    bounciness_ = std::clamp(b, 0.0f, 1.0f);
    shape_changed();
}

void Collider::shape_changed() {
    reported_ = false;  // new data deserves a fresh verdict
    if (physics_) physics_->collider_changed(*this);
}

RigidBody* Collider::attached_rigidbody() const {
    if (physics_) physics_->refresh();
    return owner_;
}

GameObject& Collider::root() const { return game_object().root(); }

ShapeBounds Collider::bounds() const {
    if (physics_) physics_->refresh();
    ShapeBounds b;
    b.center = transform().position();
    if (!entry_ || !entry_->object) return b;
    btVector3 lo, hi;
    const btCollisionObject& obj = *entry_->object;
    if (entry_->kind == PhysicsEntry::Kind::body && entry_->compound) {
        // A part has no collision object of its own: its world pose is the body's pose times its
        // place in the compound. A body without a compound uses its one shape directly and takes
        // the other branch.
        const btTransform child = obj.getWorldTransform() * entry_->compound->getChildTransform(part_);
        entry_->compound->getChildShape(part_)->getAabb(child, lo, hi);
    } else {
        obj.getCollisionShape()->getAabb(obj.getWorldTransform(), lo, hi);
    }
    b.center = to_vec((lo + hi) * 0.5f);
    b.extents = to_vec((hi - lo) * 0.5f);
    return b;
}

}  // namespace engine

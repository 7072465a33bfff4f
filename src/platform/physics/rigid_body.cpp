/*
 * Holds a body's settings and passes them on to its Bullet counterpart, which the physics world
 * builds and owns. Enabling the component registers it with the world; a setting that shapes the
 * Bullet body marks it for rebuilding, while reads, forces and velocities go through
 * bullet_body(), which has a missing one built first. Velocities that Bullet's body cannot take
 * yet wait in pending fields. Forces and velocities share one range check before they reach
 * Bullet.
 */
#include "platform/physics/rigid_body.h"

#include <cmath>

#include "platform/core/class_registry.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/described_field.h"
#include "platform/physics/physics_entry.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/world_limits.h"

namespace engine {

ENGINE_REGISTER(RigidBody);

// Most fields are given the setter as well as the getter, so a value written here meets the same
// checks and rebuild requests as one set from code.
void RigidBody::describe(Fields& f) {
    Component::describe(f);
    described_field<float>(f, "mass", [&] { return mass_; }, [&](float v) { set_mass(v); });
    described_field<float>(f, "drag", [&] { return drag_; }, [&](float v) { set_drag(v); });
    described_field<float>(f, "angular_drag", [&] { return angular_drag_; }, [&](float v) { set_angular_drag(v); });
    described_field<Vec3>(f, "center_of_mass", [&] { return center_of_mass_; },
                          [&](Vec3 v) { set_center_of_mass(v); });
    described_field<bool>(f, "is_kinematic", [&] { return kinematic_; }, [&](bool v) { set_kinematic(v); });
    described_field<bool>(f, "use_gravity", [&] { return use_gravity_; }, [&](bool v) { set_use_gravity(v); });
    f.field("interpolate", interpolate_);
    described_field<int>(f, "constraints", [&] { return constraints_; }, [&](int v) { set_constraints(v); });
    described_field<float>(f, "sleep_threshold", [&] { return sleep_threshold_; },
                           [&](float v) { set_sleep_threshold(v); });
    described_field<Vec3>(f, "velocity", [&] { return velocity(); }, [&](Vec3 v) {
        // Stored ahead of the range check in set_velocity, so the asked value stays even if that
        // call refuses it.
        asked_velocity_ = v;
        set_velocity(v);
    });
    described_field<Vec3>(f, "angular_velocity", [&] { return angular_velocity(); }, [&](Vec3 v) {
        asked_angular_ = v;
        set_angular_velocity(v);
    });
}

void RigidBody::on_enable() { world().system<PhysicsWorld>().add_body(*this); }

void RigidBody::on_disable() {
    // The world clears physics_ on its own destruction, so a component outliving it has nothing to
    // leave.
    if (physics_) physics_->remove_body(*this);
}

// Resetting reported_ lets valid_force warn once more after a setting has changed.
void RigidBody::changed(bool rebuild) {
    reported_ = false;
    if (physics_ && rebuild) physics_->body_changed(*this);
}

// Builds on demand, even from const getters. The refresh runs only when there is no body at all:
// one merely marked as changed is returned as it stands, until the world rebuilds it. The result
// can still be null, so callers check it.
btRigidBody* RigidBody::bullet_body() const {
    if (physics_ && !body_) physics_->refresh();
    return body_;
}

bool RigidBody::simulated() const { return bullet_body() != nullptr; }

void RigidBody::set_mass(float kg) {
    if (kg == mass_) return;
    mass_ = kg;
    changed(true);
}

void RigidBody::set_drag(float per_second) {
    // A value that is not finite leaves the old drag, and a negative one becomes 0. Nothing is
    // marked for rebuilding.
    if (std::isfinite(per_second)) drag_ = std::max(0.0f, per_second);
}

void RigidBody::set_angular_drag(float per_second) {
    if (std::isfinite(per_second)) angular_drag_ = std::max(0.0f, per_second);
}

void RigidBody::set_center_of_mass(Vec3 local) {
    if (local == center_of_mass_ || !finite(local)) return;
    center_of_mass_ = local;
    // The body's parts are laid out about the centre of mass, so moving it means building the
    // shape anew.
    changed(true);
}

void RigidBody::set_kinematic(bool on) {
    if (on == kinematic_) return;
    kinematic_ = on;
    changed(true);
}

void RigidBody::set_use_gravity(bool on) {
    if (on == use_gravity_) return;
    use_gravity_ = on;
    changed(true);
}

void RigidBody::set_constraints(int bits) {
    if (bits == constraints_) return;
    constraints_ = bits & freeze_all;
    changed(true);
}

void RigidBody::set_sleep_threshold(float speed) {
    if (!std::isfinite(speed)) return;
    sleep_threshold_ = std::max(0.0f, speed);
    // One value serves as both Bullet's linear and its angular threshold, applied at once without
    // a rebuild.
    if (btRigidBody* b = bullet_body()) b->setSleepingThresholds(sleep_threshold_, sleep_threshold_);
}

Vec3 RigidBody::velocity() const {
    const btRigidBody* b = bullet_body();
    return b ? to_vec(b->getLinearVelocity()) : pending_velocity_;
}

void RigidBody::set_velocity(Vec3 v) {
    if (!valid_force(v, "velocity", world_limits::kMaxSpeed)) return;
    if (btRigidBody* b = bullet_body(); b && !kinematic_) {
        b->setLinearVelocity(to_bt(v));
        b->activate(true);
    } else {
        // Reached without a Bullet body or when kinematic.
        pending_velocity_ = v;
    }
}

Vec3 RigidBody::angular_velocity() const {
    const btRigidBody* b = bullet_body();
    return b ? to_vec(b->getAngularVelocity()) : pending_angular_;
}

void RigidBody::set_angular_velocity(Vec3 w) {
    if (!valid_force(w, "angular velocity", world_limits::kMaxSpeed)) return;
    if (btRigidBody* b = bullet_body(); b && !kinematic_) {
        b->setAngularVelocity(to_bt(w));
        b->activate(true);
    } else {
        pending_angular_ = w;
    }
}

// Bullet wants the offset from the centre of mass in world axes, not a point in the body's own
// space. Without a Bullet body only the pending linear velocity is returned, with no share from
// spin.
Vec3 RigidBody::point_velocity(Vec3 world_point) const {
    const btRigidBody* b = bullet_body();
    if (!b) return pending_velocity_;
    return to_vec(b->getVelocityInLocalPoint(to_bt(world_point) - b->getCenterOfMassPosition()));
}

Vec3 RigidBody::world_center_of_mass() const {
    const btRigidBody* b = bullet_body();
    return b ? to_vec(b->getCenterOfMassPosition()) : transform().transform_point(center_of_mass_);
}

Vec3 RigidBody::position() const {
    const btRigidBody* b = bullet_body();
    if (!b) return transform().position();
    const btTransform& t = b->getWorldTransform();
    // Bullet's origin is the centre of mass, so the turned offset is taken off to get the object's
    // own origin. With a centre of mass at (0, -0.5, 0), no rotation and Bullet's origin at height
    // 2, the object is at 2.5.
    return to_vec(t.getOrigin()) - to_quat(t.getRotation()) * center_of_mass_;
}

Quat RigidBody::rotation() const {
    const btRigidBody* b = bullet_body();
    return b ? to_quat(b->getWorldTransform().getRotation()) : transform().rotation();
}

// Writes the scene object's transform, whereas position() reads Bullet's body when there is one.
void RigidBody::set_position(Vec3 p) { transform().set_position(p); }
void RigidBody::set_rotation(Quat q) { transform().set_rotation(q); }

// Warns once, then refuses silently until changed() resets the flag, so a bad force applied every
// step does not flood the log.
bool RigidBody::valid_force(Vec3 v, const char* what, float limit) const {
    if (world_limits::in_range(v, limit)) return true;
    if (!reported_) {
        reported_ = true;
        Log::warning("RigidBody on '" + game_object().path() + "': ignored a " + what + " of " +
                     world_limits::vec_text(v) + ", past " + world_limits::number_text(limit) + " on an axis");
    }
    return false;
}

Vec3 RigidBody::to_world(Vec3 local) const { return rotation() * local; }

void RigidBody::add_force(Vec3 force, ForceMode mode) {
    btRigidBody* b = bullet_body();
    if (!b || kinematic_ || !valid_force(force, "force", world_limits::kMaxForce)) return;
    const float m = mass_;
    switch (mode) {
        case ForceMode::force: b->applyCentralForce(to_bt(force)); break;
        // Scaling by mass cancels Bullet's division by it: an acceleration of 2 on 1000 kg is
        // applied as a force of 2000. The range check saw the unscaled value.
        case ForceMode::acceleration: b->applyCentralForce(to_bt(force * m)); break;
        case ForceMode::impulse: b->applyCentralImpulse(to_bt(force)); break;
        case ForceMode::velocity_change: b->applyCentralImpulse(to_bt(force * m)); break;
    }
    // Bullet does not move a sleeping body, so it is woken for the push to take effect.
    b->activate();
}

void RigidBody::add_relative_force(Vec3 local_force, ForceMode mode) { add_force(to_world(local_force), mode); }

void RigidBody::add_force_at_position(Vec3 force, Vec3 world_point, ForceMode mode) {
    btRigidBody* b = bullet_body();
    if (!b || kinematic_ || !valid_force(force, "force", world_limits::kMaxForce) ||
        !valid_force(world_point, "force position", world_limits::kRange))
        return;
    // The lever arm, in world axes from the centre of mass; a push away from it also turns the
    // body.
    const btVector3 rel = to_bt(world_point) - b->getCenterOfMassPosition();
    const float m = mass_;
    switch (mode) {
        case ForceMode::force: b->applyForce(to_bt(force), rel); break;
        case ForceMode::acceleration: b->applyForce(to_bt(force * m), rel); break;
        case ForceMode::impulse: b->applyImpulse(to_bt(force), rel); break;
        case ForceMode::velocity_change: b->applyImpulse(to_bt(force * m), rel); break;
    }
    b->activate();
}

void RigidBody::add_torque(Vec3 torque, ForceMode mode) {
    btRigidBody* b = bullet_body();
    if (!b || kinematic_ || !valid_force(torque, "torque", world_limits::kMaxForce)) return;
    // The acceleration modes scale by the inertia, as mass scales a force.
    const btVector3 t = to_bt(torque);
    const btVector3 inv = b->getInvInertiaDiagLocal();
    // Bullet stores inverse inertia, where 0 marks an axis that cannot turn; that stays 0 here
    // instead of dividing by zero.
    const btVector3 inertia(inv.x() != 0 ? 1 / inv.x() : 0, inv.y() != 0 ? 1 / inv.y() : 0,
                            inv.z() != 0 ? 1 / inv.z() : 0);
    const btMatrix3x3& basis = b->getWorldTransform().getBasis();
    // Inertia is diagonal only in the body's axes, so the torque is turned into them, scaled and
    // turned back. With an inverse of 0.5 the inertia is 2: asking for 3 about that axis gives a
    // torque of 6, which Bullet multiplies by 0.5 to get 3.
    const btVector3 scaled = basis * (inertia * (basis.transpose() * t));
    switch (mode) {
        case ForceMode::force: b->applyTorque(t); break;
        case ForceMode::acceleration: b->applyTorque(scaled); break;
        case ForceMode::impulse: b->applyTorqueImpulse(t); break;
        case ForceMode::velocity_change: b->applyTorqueImpulse(scaled); break;
    }
    b->activate();
}

void RigidBody::add_relative_torque(Vec3 local_torque, ForceMode mode) { add_torque(to_world(local_torque), mode); }

bool RigidBody::is_sleeping() const {
    const btRigidBody* b = bullet_body();
    return b && b->getActivationState() == ISLAND_SLEEPING;
}

void RigidBody::sleep() {
    if (btRigidBody* b = bullet_body(); b && !kinematic_) {
        // Both speeds are cleared first, or the body would carry on with them when woken.
        b->setLinearVelocity(btVector3(0, 0, 0));
        b->setAngularVelocity(btVector3(0, 0, 0));
        b->setActivationState(ISLAND_SLEEPING);
    }
}

void RigidBody::wake_up() {
    // The forced form also wakes a kinematic body, which plain activate() passes over.
    if (btRigidBody* b = bullet_body()) b->activate(true);
}

}  // namespace engine

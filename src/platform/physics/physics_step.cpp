#include "platform/physics/physics_world.h"

// ---- the step: the scene's moves in, wheels and Bullet's step, poses back
// out, then the reports; and the frame's easing between steps.
#include <algorithm>
#include <chrono>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/engine_assert.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_entry.h"
#include "platform/physics/physics_reports.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/shape_bounds.h"
#include "platform/physics/static_grid.h"
#include "platform/physics/wheel_collider.h"
#include "platform/physics/world_limits.h"

namespace engine {

namespace {

// Steps of motion ahead that Bullet's broadphase bounds of a moving body cover.
constexpr float kSweptSteps = 1.2f;
// Leaves of the tree of fixed objects that are rebuilt whole at once
// (0.2-0.5 ms for 4,096); past that they are reinserted a share a step.
constexpr int kWholeTidyLeaves = 4096;
// Leaves at the bottom of a rebuild that Bullet pairs by trying every pair
// (its cost grows with the cube of this; 8 costs about as much as splitting).
constexpr int kPairedLeaves = 8;
constexpr int kTidyPassesPerStep = 512;  // leaves reinserted a step, 0.1-0.2 ms

}  // namespace

void PhysicsWorld::fixed_step(float dt) {
    if (!(dt > 0)) return;
    ENGINE_ASSERT(!stepping_, "a step is not re-entered (from a report or a wheel)");
    stepping_ = true;
    const auto started = std::chrono::steady_clock::now();
    step_length_ = dt;
    refresh();
    follow_moved_statics();
    if (transform_version() != seen_version_) {
        follow_scene_objects();
        place_riding_zones();
    }
    prepare_bodies(dt);
    step_wheels(dt);
    catch_runaways(dt);
    dynamics_->stepSimulation(dt, 0, dt);
    note_resting();
    if (retidy_in_ > 0 && --retidy_in_ == 0) tidy_statics();
    else if (tidy_passes_ > 0) tidy_some_statics();
    ++steps_;
    ++steps_this_frame_;
    write_back();
    place_riding_zones();
    seen_version_ = transform_version();
    find_events();
    dispatch(events_, targets_);
    events_.clear();
    step_seconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    stepping_ = false;
}

// New static objects reach the broadphase's tree of fixed objects a couple of
// steps after they came, each put in by itself where it fits; rebuilt, the
// tree keeps rays and pair searches short however many statics a level holds.
// Bullet's own rebuild (`optimize`) pairs the last hundred-odd objects of each
// branch by trying every pair, tens of milliseconds for a level's scenery; split
// all the way down it takes a fraction of one. A tree too big to rebuild within a
// step has each of its leaves put back in afresh instead, a share every step.
void PhysicsWorld::tidy_statics() {
    btDbvt& fixed = static_cast<btDbvtBroadphase&>(*broadphase_).m_sets[1];
    statics_at_tidy_ = statics_;
    if (fixed.m_leaves <= kWholeTidyLeaves) {
        tidy_passes_ = 0;
        fixed.optimizeTopDown(kPairedLeaves);
    } else {
        tidy_passes_ = fixed.m_leaves;
    }
}

void PhysicsWorld::tidy_some_statics() {
    btDbvt& fixed = static_cast<btDbvtBroadphase&>(*broadphase_).m_sets[1];
    const int passes = std::min({tidy_passes_, kTidyPassesPerStep, fixed.m_leaves});
    tidy_passes_ = passes > 0 ? tidy_passes_ - passes : 0;
    if (passes > 0) fixed.optimizeIncremental(passes);
}

// Moving objects join Bullet's tree of fixed ones only in its step, after
// two steps at rest; they leave it when they move again. Until the next
// step, those that may be in it are these.
void PhysicsWorld::note_resting() {
    resting_.clear();
    for (PhysicsEntry* e : moving_) {
        const auto* proxy = static_cast<const btDbvtProxy*>(e->object->getBroadphaseHandle());
        if (proxy && proxy->stage == btDbvtBroadphase::STAGECOUNT && (e->group & physics_group::solids))
            resting_.push_back(e);
    }
}

void PhysicsWorld::follow_scene_objects() {
    bool rescaled = false;
    for (PhysicsEntry* entry : moving_) {
        PhysicsEntry& e = *entry;
        if (e.kind == PhysicsEntry::Kind::body) {
            if (e.body->is_kinematic()) follow_kinematic(e);
            else follow_moved_dynamic(e);
            continue;
        }
        if (e.kind == PhysicsEntry::Kind::zone && e.body) continue;  // rides on its body
        rescaled = follow_static(e) || rescaled;  // a character
    }
    if (rescaled) refresh();
}

void PhysicsWorld::follow_kinematic(PhysicsEntry& e) {
    RigidBody& b = *e.body;
    const Transform& t = b.transform();
    const Vec3 p = t.position();
    const Quat q = t.rotation();
    if (p == e.followed_position && q == e.followed_rotation) return;
    if (!body_fits_world(*e.rigid(), to_bt(p + q * b.center_of_mass_, q), btVector3(0, 0, 0))) {
        freeze(b, "was moved to " + world_limits::vec_text(p) + " m");
        return;
    }
    e.followed_position = p;
    e.followed_rotation = q;
    e.rigid()->setWorldTransform(to_bt(p + q * b.center_of_mass_, q));
}

// Game code moved a dynamic body's object since the last step: the body jumps there.
void PhysicsWorld::follow_moved_dynamic(PhysicsEntry& e) {
    RigidBody& b = *e.body;
    const Transform& t = b.transform();
    if (t.local_position() == e.written_local_position && t.local_rotation() == e.written_local_rotation) return;
    const Vec3 p = t.position();
    const Quat q = t.rotation();
    btRigidBody* rb = e.rigid();
    if (!body_fits_world(*rb, to_bt(p + q * b.center_of_mass_, q), btVector3(0, 0, 0))) {
        freeze(b, "was moved to " + world_limits::vec_text(p) + " m");
        return;
    }
    const btTransform pose = to_bt(p + q * b.center_of_mass_, q);
    rb->setWorldTransform(pose);
    rb->setInterpolationWorldTransform(pose);
    rb->activate(true);
    dynamics_->updateSingleAabb(rb);
    e.written_local_position = t.local_position();
    e.written_local_rotation = t.local_rotation();
    e.previous_position = e.current_position = p;
    e.previous_rotation = e.current_rotation = q;
}

void PhysicsWorld::follow_moved_statics() {
    if (moved_.empty()) return;
    bool rescaled = false;
    // Taken whole first: reading a pose re-arms its watch, and a rebuild drops entries.
    std::vector<PhysicsEntry*> moved;
    moved.swap(moved_);
    for (PhysicsEntry* e : moved) {
        e->queued = false;
        rescaled = follow_static(*e) || rescaled;
    }
    moved.clear();
    if (moved_.empty()) moved_.swap(moved);  // keep the buffer
    if (rescaled) refresh();
}

// True when its scale changed: then the collider is rebuilt, not moved.
bool PhysicsWorld::follow_static(PhysicsEntry& e) {
    Transform& t = e.collider->transform();
    const Vec3 p = t.position();
    const Quat q = t.rotation();
    if (t.lossy_scale() != e.followed_scale) {
        e.collider->dirty_ = dirty_ = rescan_ = true;
        return true;
    }
    if (p == e.followed_position && q == e.followed_rotation) return false;
    const ColliderShape& s = e.shapes[0];
    const Quat turn = s.ignores_rotation ? kIdentity : q;
    Vec3 lo, hi;
    if (!inside_world(*s.shape, to_bt(p + turn * s.offset, turn), lo, hi)) {
        // Moved past the world: rebuilt, which leaves it out (and says so).
        e.collider->reported_ = false;
        e.collider->dirty_ = dirty_ = rescan_ = true;
        return true;
    }
    e.followed_position = p;
    e.followed_rotation = q;
    e.object->setWorldTransform(to_bt(p + turn * s.offset, turn));
    dynamics_->updateSingleAabb(e.object.get());
    if (e.gridded) {
        const btBroadphaseProxy& proxy = *e.object->getBroadphaseHandle();
        grid_->remove(e);
        grid_->add(e, proxy.m_aabbMin, proxy.m_aabbMax);
    }
    return false;
}

void PhysicsWorld::prepare_bodies(float dt) {
    for (PhysicsEntry* entry : moving_) {
        PhysicsEntry& e = *entry;
        e.grounded_wheels = 0;
        if (!e.dynamic()) continue;
        btRigidBody* rb = e.rigid();
        if (rb->isActive()) {
            const RigidBody& b = *e.body;
            if (b.drag() > 0) rb->setLinearVelocity(rb->getLinearVelocity() / (1 + b.drag() * dt));
            if (b.angular_drag() > 0)
                rb->setAngularVelocity(rb->getAngularVelocity() / (1 + b.angular_drag() * dt));
        }
        e.pre_velocity = to_vec(rb->getLinearVelocity());
        e.pre_angular = to_vec(rb->getAngularVelocity());
        e.pre_center = to_vec(rb->getCenterOfMassPosition());
    }
}

// A body pushed past the world's speeds would leave it within a few steps
// (or already holds numbers that are no speed at all).
void PhysicsWorld::catch_runaways(float dt) {
    for (PhysicsEntry* entry : moving_) {
        if (!entry->dynamic()) continue;
        const btRigidBody& rb = *entry->rigid();
        const Vec3 v = to_vec(rb.getLinearVelocity()), w = to_vec(rb.getAngularVelocity());
        if (!world_limits::in_range(v, world_limits::kMaxSpeed))
            freeze(*entry->body, "reached a speed of " + world_limits::vec_text(v) + " m/s");
        else if (!world_limits::in_range(w, world_limits::kMaxSpeed))
            freeze(*entry->body, "reached a spin of " + world_limits::vec_text(w) + " rad/s");
        else if (!body_fits_world(rb, rb.getWorldTransform(), rb.getLinearVelocity() * (kSweptSteps * dt)))
            freeze(*entry->body, "would run to " +
                                     world_limits::vec_text(to_vec(rb.getCenterOfMassPosition()) + v * dt) + " m");
    }
    refresh();  // the frozen leave before the step
}

void PhysicsWorld::freeze(RigidBody& body, const std::string& what) {
    if (body.frozen_) return;
    body.frozen_ = true;
    Log::error("RigidBody on '" + body.game_object().path() + "': " + what + ", past the physics world (" +
               world_limits::number_text(world_limits::kRange) + " m each way, " +
               world_limits::number_text(world_limits::kMaxSpeed) +
               " m/s); the body is frozen where it last was and leaves the simulation");
    body_changed(body);
}

void PhysicsWorld::step_wheels(float dt) {
    // Every wheel senses the ground first, so each knows how many share its
    // body; the wheels of one body next to each other cast their rays together.
    for (size_t i = 0; i < wheels_.size();) {
        const RigidBody* owner = wheels_[i]->owner_;
        size_t end = i + 1;
        while (end < wheels_.size() && owner && wheels_[end]->owner_ == owner) ++end;
        sense_together(std::span(wheels_).subspan(i, end - i));
        i = end;
    }
    for (WheelCollider* w : wheels_) w->drive(dt, gravity_);
}

void PhysicsWorld::sense_together(std::span<WheelCollider* const> wheels) {
    wheel_rays_.clear();
    wheel_aimed_.clear();
    bool any = false;
    for (WheelCollider* w : wheels) {
        Ray ray;
        const bool aimed = w->aim(ray.origin, ray.direction, ray.max_distance);
        if (!aimed) ray.max_distance = 0;  // cast as nothing
        wheel_rays_.push_back(ray);
        wheel_aimed_.push_back(aimed);
        any = any || aimed;
    }
    if (!any) return;
    ENGINE_ASSERT(wheels.front()->owner_ && wheels.front()->owner_->entry(),
                  "an aimed wheel works, so its body has an entry");
    raycast(wheel_rays_, {.ignore = wheels.front()->owner_->entry()});
    for (size_t k = 0; k < wheels.size(); ++k)
        if (wheel_aimed_[k]) wheels[k]->land(*this, wheel_rays_[k].hit);
}

void PhysicsWorld::write_back() {
    for (PhysicsEntry* entry : moving_) {
        PhysicsEntry& e = *entry;
        if (!e.dynamic()) continue;
        btRigidBody* rb = e.rigid();
        e.previous_position = e.current_position;
        e.previous_rotation = e.current_rotation;
        if (!rb->isActive() || e.body->frozen_) continue;
        const btTransform& pose = rb->getWorldTransform();
        const Quat q = to_quat(pose.getRotation());
        const Vec3 p = to_vec(pose.getOrigin()) - q * e.body->center_of_mass_;
        if (!world_limits::in_range(to_vec(pose.getOrigin())) || !std::isfinite(q.x + q.y + q.z + q.w)) {
            // Its next step would hand the broadphase bounds past the world: it stays where it last was.
            freeze(*e.body, "ran to " + world_limits::vec_text(p) + " m");
            continue;
        }
        e.current_position = p;
        e.current_rotation = q;
        Transform& t = e.body->transform();
        t.set_position(p);
        t.set_rotation(q);
        e.written_local_position = t.local_position();
        e.written_local_rotation = t.local_rotation();
    }
}

void PhysicsWorld::place_riding_zones() {
    for (PhysicsEntry* entry : moving_) {
        PhysicsEntry& e = *entry;
        if (e.kind != PhysicsEntry::Kind::zone || !e.body || !e.body->body_) continue;
        const btTransform& body = e.body->body_->getWorldTransform();
        const Quat q = to_quat(body.getRotation());
        const Vec3 origin = to_vec(body.getOrigin()) - q * e.body->center_of_mass_;
        const Quat turn = q * e.zone_turn;
        const ColliderShape& s = e.shapes[0];
        e.object->setWorldTransform(to_bt(origin + q * e.zone_offset + turn * s.offset, turn));
    }
}

void PhysicsWorld::frame_update(float dt) {
    ease_time_ = std::clamp(ease_time_ + dt - steps_this_frame_ * step_length_, 0.0, double(step_length_));
    steps_this_frame_ = 0;
    const float alpha = static_cast<float>(ease_time_ / step_length_);
    bool untouched = transform_version() == seen_version_;
    bool wrote = false;
    for (PhysicsEntry* entry : moving_) {
        PhysicsEntry& e = *entry;
        if (!e.dynamic() || !e.body->interpolate()) continue;
        Transform& t = e.body->transform();
        // Moved by game code since the last step: that wins, at the next step.
        if (t.local_position() != e.written_local_position || t.local_rotation() != e.written_local_rotation)
            continue;
        t.set_position(glm::mix(e.previous_position, e.current_position, alpha));
        t.set_rotation(glm::slerp(e.previous_rotation, e.current_rotation, alpha));
        e.written_local_position = t.local_position();
        e.written_local_rotation = t.local_rotation();
        wrote = true;
    }
    if (wrote && untouched) seen_version_ = transform_version();
}


}  // namespace engine

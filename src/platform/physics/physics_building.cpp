#include "platform/physics/physics_world.h"

// ---- building: Bullet objects made (and remade) for the components that
// changed since the last step or query.
#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/engine_assert.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/collider.h"
#include "platform/physics/collider_shape.h"
#include "platform/physics/physics_entry.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/shape_bounds.h"
#include "platform/physics/static_grid.h"
#include "platform/physics/wheel_collider.h"
#include "platform/physics/world_limits.h"

namespace engine {

namespace {

// Bullet works a shape's inertia out as if it sat centred on the body's centre of
// mass; a body turns about that centre, so a shape set off from it (a van's box
// above a low centre of mass) also resists turning by mass times the offset squared.
btVector3 inertia_about_center_of_mass(const btCollisionShape& shape, float mass) {
    btVector3 inertia(0, 0, 0);
    shape.calculateLocalInertia(mass, inertia);
    btVector3 lo, hi;
    shape.getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 c = (lo + hi) * 0.5f;
    if (!std::isfinite(c.length2())) return inertia;
    return inertia + mass * btVector3(c.y() * c.y() + c.z() * c.z(), c.x() * c.x() + c.z() * c.z(),
                                      c.x() * c.x() + c.y() * c.y());
}

}  // namespace

void PhysicsWorld::refresh() {
    if (!dirty_ || refreshing_) return;
    refreshing_ = true;
    dirty_ = false;
    if (attachments_dirty_) {
        attachments_dirty_ = false;
        resolve_attachments();
    }
    for (size_t i = 0; i < bodies_.size(); ++i) {
        RigidBody& b = *bodies_[i];
        // A body on its way out (a fresh one may replace it on the same object) stops at once.
        if (b.marked_for_destruction()) drop_body_entry(b);
        else if (b.dirty_) rebuild_body(b);
    }
    rebuild_colliders();
    refreshing_ = false;
}

// In the order of colliders_ either way: the fresh ones are its last.
void PhysicsWorld::rebuild_colliders() {
    if (rescan_) {
        rescan_ = false;
        for (size_t i = 0; i < colliders_.size(); ++i)
            if (colliders_[i]->dirty_) rebuild_collider(*colliders_[i]);
    } else {
        // Scenery added during play costs its own building, not a pass over the level's.
        for (size_t i = 0; i < fresh_.size(); ++i)
            if (fresh_[i]->dirty_) rebuild_collider(*fresh_[i]);
#ifdef SNOWPLOW_ASSERTS
        for (const Collider* c : colliders_) ENGINE_ASSERT(!c->dirty_, "a changed collider asks for the whole pass");
#endif
    }
    fresh_.clear();
}

// The live body of ours on the object or the nearest one above it.
RigidBody* PhysicsWorld::owner_of(const GameObject& start) const {
    for (const GameObject* o = &start; o; o = o->parent())
        for (const auto& comp : o->components())
            if (auto* rb = dynamic_cast<RigidBody*>(comp.get()); rb && rb->physics_ == this && !rb->marked_for_destruction())
                return rb;
    return nullptr;
}

// Only colliders added since the last refresh can have a new owner, unless
// bodies came, went or are on their way out.
void PhysicsWorld::resolve_attachments() {
    const bool all = attach_all_ || std::any_of(bodies_.begin(), bodies_.end(), [](const RigidBody* b) {
                         return b->marked_for_destruction();
                     });
    attach_all_ = false;
    if (all) {
        rescan_ = true;
        for (Collider* c : colliders_) attach(*c);
    } else {
        for (Collider* c : fresh_) attach(*c);
    }
    for (WheelCollider* w : wheels_) w->owner_ = owner_of(w->game_object());
}

void PhysicsWorld::attach(Collider& c) {
    RigidBody* owner = c.stands_alone() ? nullptr : owner_of(c.game_object());
    if (owner == c.owner_) return;
    if (c.owner_) c.owner_->dirty_ = true;
    if (owner) owner->dirty_ = true;
    c.owner_ = owner;
    c.dirty_ = true;
}

bool PhysicsWorld::make_shape(Collider& c, bool moving, ColliderShape& out) {
    std::string why;
    if (c.build_shape(c.transform().lossy_scale(), moving, out, why) && out.shape) {
        Vec3 lo, hi;
        const Transform& t = c.transform();
        const Quat turn = out.ignores_rotation ? kIdentity : t.rotation();
        if (inside_world(*out.shape, to_bt(t.position() + turn * out.offset, turn), lo, hi)) return true;
        why = "its bounds " + world_limits::vec_text(lo) + " to " + world_limits::vec_text(hi) +
              " m reach past the physics world (" + world_limits::number_text(world_limits::kRange) + " m each way)";
        out = ColliderShape();
    }
    if (!c.reported_) {
        c.reported_ = true;
        Log::warning(std::string(c.class_name()) + " on '" + c.game_object().path() + "': " + why +
                     "; the collider is ignored");
    }
    return false;
}

void PhysicsWorld::add_to_bullet(PhysicsEntry& e) {
    ENGINE_ASSERT(e.object && !e.object->getBroadphaseHandle(), "an entry joins Bullet once");
    e.object->setUserPointer(&e);
    if (e.stays_put()) {
        ENGINE_ASSERT(e.collider, "a static entry stands for one collider");
        // Static objects live in the broadphase only, so Bullet's passes over
        // its object list every step (bounds, islands, saved states) skip them;
        // contacts, rays and sweeps find them through the broadphase as before.
        e.collider->transform().set_watcher(this);
        btCollisionObject& o = *e.object;
        btVector3 lo, hi;
        o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
        o.setBroadphaseHandle(broadphase_->createProxy(lo, hi, o.getCollisionShape()->getShapeType(), &o, e.group,
                                                       e.mask, dispatcher_.get()));
        if (e.kind == PhysicsEntry::Kind::fixed) grid_->add(e, lo, hi);
        ++statics_;
        // Bullet inserts it into its tree as it is; the tree is rebuilt only
        // once the set has grown by a good share since the last rebuild (a
        // level's load, a big spawn), a few steps on, when the newcomers have
        // reached it. More arriving while one is due put it off again.
        if (retidy_in_ > 0 || statics_ > statics_at_tidy_ + statics_at_tidy_ * kTidyGrowth / 100)
            retidy_in_ = kTidyAfterSteps;
        return;
    }
    moving_.push_back(&e);
    if (btRigidBody* rb = e.rigid()) dynamics_->addRigidBody(rb, e.group, e.mask);
    else dynamics_->addCollisionObject(e.object.get(), e.group, e.mask);
}

void PhysicsWorld::drop_entry(PhysicsEntry* e) {
    if (!e) return;
    end_contacts_of(e);
    if (e->stays_put()) {
        unwatch(*e);
        grid_->remove(*e);
        if (btBroadphaseProxy* proxy = e->object->getBroadphaseHandle()) {
            broadphase_->getOverlappingPairCache()->cleanProxyFromPairs(proxy, dispatcher_.get());
            broadphase_->destroyProxy(proxy, dispatcher_.get());
            e->object->setBroadphaseHandle(nullptr);
            --statics_;
            statics_at_tidy_ = std::min(statics_at_tidy_, statics_);
        }
    } else {
        if (auto m = std::find(moving_.begin(), moving_.end(), e); m != moving_.end()) moving_.erase(m);
        std::erase(resting_, e);
        if (btRigidBody* rb = e->rigid()) dynamics_->removeRigidBody(rb);
        else dynamics_->removeCollisionObject(e->object.get());
    }
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const auto& p) { return p.get() == e; });
    ENGINE_ASSERT(it != entries_.end(), "a dropped entry is one of ours");
    std::unique_ptr<PhysicsEntry> gone = std::move(*it);
    entries_.erase(it);
    retire_entry(std::move(gone));
}

// A spare entry as a fresh one reads, its lists emptied with their room kept,
// so a body rebuilt (a reused traffic car's) takes no new lists from the heap.
std::unique_ptr<PhysicsEntry> PhysicsWorld::new_entry() {
    if (spare_entries_.empty()) return std::make_unique<PhysicsEntry>();
    std::unique_ptr<PhysicsEntry> e = std::move(spare_entries_.back());
    spare_entries_.pop_back();
    return e;
}

// Bullet's object and shapes go now, as when the entry itself went; the last
// one dropped is the next one taken, as the heap would hand it back.
void PhysicsWorld::retire_entry(std::unique_ptr<PhysicsEntry> e) {
    if (spare_entries_.size() >= kSpareEntries) return;
    e->object.reset();  // before the shapes it stands on
    e->compound.reset();
    e->shapes.clear();
    e->parts.clear();
    std::vector<Collider*> parts = std::move(e->parts);
    std::vector<ColliderShape> shapes = std::move(e->shapes);
    *e = PhysicsEntry();
    e->parts = std::move(parts);
    e->shapes = std::move(shapes);
    spare_entries_.push_back(std::move(e));
}

void PhysicsWorld::unwatch(PhysicsEntry& e) {
    if (e.queued) std::erase(moved_, &e);
    e.queued = false;
    Transform& t = e.collider->transform();
    if (t.watcher() != this) return;
    // Another static collider of ours on the same object keeps the watch.
    for (const auto& comp : t.game_object().components())
        if (auto* c = dynamic_cast<Collider*>(comp.get());
            c && c->physics_ == this && c->entry_ && c->entry_ != &e && c->entry_->stays_put())
            return;
    t.set_watcher(nullptr);
}

void PhysicsWorld::transform_moved(Transform& t) {
    for (const auto& comp : t.game_object().components())
        if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->physics_ == this && c->entry_) {
            PhysicsEntry& e = *c->entry_;
            if (!e.stays_put() || e.queued) continue;
            e.queued = true;
            moved_.push_back(&e);
        }
}

void PhysicsWorld::drop_body_entry(RigidBody& body) {
    PhysicsEntry* e = body.entry_;
    if (!e) return;
    for (Collider* c : e->parts)
        if (c && c->entry_ == e) c->entry_ = nullptr;
    body.entry_ = nullptr;
    body.body_ = nullptr;
    drop_entry(e);
}

void PhysicsWorld::drop_collider_entry(Collider& c) {
    PhysicsEntry* e = c.entry_;
    c.entry_ = nullptr;
    if (e && e->kind != PhysicsEntry::Kind::body) drop_entry(e);
}

// Motion carried over a body's rebuild: its old Bullet body's, or the pushes
// given before it had one.
struct PhysicsWorld::Motion {
    Vec3 velocity{0};  // m/s
    Vec3 angular{0};   // rad/s
    bool awake = true;
};

// A body's solid colliders as children of its shape (poses about its centre of
// mass), and their summed surface figures.
struct PhysicsWorld::BodyParts {
    std::vector<btTransform>& locals;  // the world's list, kept between rebuilds
    float friction = 0;
    float bounce = 0;
};

void PhysicsWorld::rebuild_body(RigidBody& body) {
    body.dirty_ = false;
    const Motion motion = motion_of(body);
    drop_body_entry(body);
    for (Collider* c : colliders_)
        if (c->owner_ == &body && (c->is_trigger_ || c->stands_alone())) c->dirty_ = dirty_ = rescan_ = true;
    if (body.frozen_) return;  // logged when it ran away
    if (!buildable(body)) return;
    auto e = new_entry();
    e->kind = PhysicsEntry::Kind::body;
    e->body = &body;
    const BodyParts parts = gather_parts(body, *e);
    btCollisionShape& shape = make_body_shape(*e, parts.locals);
    e->object = make_rigid(body, *e, shape, parts);
    register_body(body, std::move(e), motion);
}

PhysicsWorld::Motion PhysicsWorld::motion_of(const RigidBody& body) const {
    Motion m{body.pending_velocity_, body.pending_angular_, true};
    if (const btRigidBody* old = body.body_) {
        m.velocity = to_vec(old->getLinearVelocity());
        m.angular = to_vec(old->getAngularVelocity());
        m.awake = old->isActive();
    }
    return m;
}

// A sane mass and a centre inside the world, else the body stays inert (said once).
bool PhysicsWorld::buildable(RigidBody& body) {
    const float mass = body.mass_;
    std::string why;
    if (!body.kinematic_ && !world_limits::sane_mass(mass)) {
        why = "mass " + world_limits::number_text(mass) + " kg is outside 0.." +
              world_limits::number_text(world_limits::kMaxMass) + " kg";
    } else {
        const Vec3 center = body.transform().position() + body.transform().rotation() * body.center_of_mass_;
        if (world_limits::in_range(center)) return true;
        why = "centre of mass " + world_limits::vec_text(center) + " m is past the physics world (" +
              world_limits::number_text(world_limits::kRange) + " m each way)";
    }
    if (!body.reported_) {
        body.reported_ = true;
        Log::error("RigidBody on '" + body.game_object().path() + "': " + why + "; the body stays inert");
    }
    return false;
}

PhysicsWorld::BodyParts PhysicsWorld::gather_parts(RigidBody& body, PhysicsEntry& e) {
    Transform& t = body.transform();
    const Vec3 pos = t.position();
    const Quat inv = glm::inverse(t.rotation());
    BodyParts parts{part_locals_};
    parts.locals.clear();
    for (Collider* c : colliders_) {
        if (c->owner_ != &body || c->is_trigger_ || c->stands_alone()) continue;
        c->dirty_ = false;
        ColliderShape s;
        if (!make_shape(*c, true, s)) continue;
        Transform& ct = c->transform();
        const Quat crot = ct.rotation();
        const Vec3 cpos = ct.position() + crot * s.offset;
        parts.locals.push_back(to_bt(inv * (cpos - pos) - body.center_of_mass_, inv * crot));
        parts.friction += c->friction_;
        parts.bounce += c->bounciness_;
        c->entry_ = &e;
        c->part_ = static_cast<int>(e.parts.size());
        e.parts.push_back(c);
        e.shapes.push_back(std::move(s));
    }
    return parts;
}

// One part centred on the body is its shape; none, an empty one; more, a compound.
btCollisionShape& PhysicsWorld::make_body_shape(PhysicsEntry& e, const std::vector<btTransform>& locals) {
    const bool single = e.shapes.size() == 1 && locals[0].getOrigin().fuzzyZero() &&
                        std::abs(locals[0].getRotation().w()) > 1 - 1e-7f;
    if (single) return *e.shapes[0].shape;
    if (e.shapes.empty()) {
        ColliderShape none;
        none.shape = std::make_unique<btEmptyShape>();
        e.shapes.push_back(std::move(none));
        return *e.shapes[0].shape;
    }
    e.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(e.shapes.size()));
    for (size_t i = 0; i < e.shapes.size(); ++i) e.compound->addChildShape(locals[i], e.shapes[i].shape.get());
    return *e.compound;
}

std::unique_ptr<btRigidBody> PhysicsWorld::make_rigid(RigidBody& body, PhysicsEntry& e, btCollisionShape& shape,
                                                      const BodyParts& parts) {
    const float bullet_mass = body.kinematic_ ? 0.0f : body.mass_;
    btRigidBody::btRigidBodyConstructionInfo info(bullet_mass, nullptr, &shape, body_inertia(body, e, shape));
    const float n = static_cast<float>(std::max<size_t>(1, e.parts.size()));
    info.m_friction = e.parts.empty() ? 0.6f : parts.friction / n;
    info.m_restitution = e.parts.empty() ? 0.0f : parts.bounce / n;
    info.m_linearDamping = 0;   // drag is ours (see prepare_bodies)
    info.m_angularDamping = 0;
    auto rigid = std::make_unique<btRigidBody>(info);
    Transform& t = body.transform();
    const btTransform pose = to_bt(t.position() + t.rotation() * body.center_of_mass_, t.rotation());
    rigid->setWorldTransform(pose);
    rigid->setInterpolationWorldTransform(pose);
    rigid->setSleepingThresholds(body.sleep_threshold_, body.sleep_threshold_);
    if (!body.kinematic_ && !e.parts.empty()) sweep_when_fast(*rigid, shape);
    set_kind(body, e, *rigid);
    if (!body.use_gravity_) rigid->setFlags(rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    return rigid;
}

btVector3 PhysicsWorld::body_inertia(const RigidBody& body, const PhysicsEntry& e, const btCollisionShape& shape) {
    btVector3 inertia(0, 0, 0);
    if (body.kinematic_) return inertia;
    const float mass = body.mass_;
    if (e.parts.empty()) inertia = btVector3(mass, mass, mass) * 0.1f;  // a half-metre ball, roughly
    else inertia = inertia_about_center_of_mass(shape, mass);
    for (int k = 0; k < 3; ++k)
        if (!(inertia[k] > 0) || !std::isfinite(inertia[k])) inertia[k] = mass * 0.01f;
    return inertia;
}

// A body that moves more than a quarter of its thinnest side in one step is swept,
// so a fast light vehicle cannot pass into (or through) a trunk or a wall.
void PhysicsWorld::sweep_when_fast(btRigidBody& rigid, const btCollisionShape& shape) {
    btVector3 lo, hi;
    shape.getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 size = hi - lo;
    const float thinnest = std::max(0.05f, std::min({size.x(), size.y(), size.z()}));
    rigid.setCcdMotionThreshold(0.25f * thinnest);
    rigid.setCcdSweptSphereRadius(0.4f * thinnest);
}

// Kinematic bodies push and are never pushed; dynamic ones keep to their frozen axes.
void PhysicsWorld::set_kind(const RigidBody& body, PhysicsEntry& e, btRigidBody& rigid) {
    if (body.kinematic_) {
        rigid.setCollisionFlags(rigid.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        rigid.setActivationState(DISABLE_DEACTIVATION);
        e.group = physics_group::kinematic;
        e.mask = physics_group::dynamic | physics_group::zones;
        return;
    }
    e.group = physics_group::dynamic;
    e.mask = physics_group::all;
    const int c = body.constraints_;
    rigid.setLinearFactor(btVector3(c & freeze_position_x ? 0 : 1, c & freeze_position_y ? 0 : 1,
                                    c & freeze_position_z ? 0 : 1));
    rigid.setAngularFactor(btVector3(c & freeze_rotation_x ? 0 : 1, c & freeze_rotation_y ? 0 : 1,
                                     c & freeze_rotation_z ? 0 : 1));
}

void PhysicsWorld::register_body(RigidBody& body, std::unique_ptr<PhysicsEntry> e, const Motion& motion) {
    ENGINE_ASSERT(!body.entry_ && !body.body_, "a body holds one entry at a time");
    PhysicsEntry& entry = *e;
    entries_.push_back(std::move(e));
    add_to_bullet(entry);
    btRigidBody* rb = entry.rigid();
    if (!body.use_gravity_) rb->setGravity(btVector3(0, 0, 0));
    if (!body.kinematic_) {
        rb->setLinearVelocity(to_bt(motion.velocity));
        rb->setAngularVelocity(to_bt(motion.angular));
        if (!motion.awake) rb->setActivationState(ISLAND_SLEEPING);
    }
    body.pending_velocity_ = body.pending_angular_ = Vec3(0);
    body.entry_ = &entry;
    body.body_ = rb;
    start_poses(entry, body);
}

// The pose bookkeeping of a fresh body entry: where its object stands now.
void PhysicsWorld::start_poses(PhysicsEntry& entry, RigidBody& body) {
    Transform& t = body.transform();
    const Vec3 pos = t.position();
    const Quat rot = t.rotation();
    entry.written_local_position = t.local_position();
    entry.written_local_rotation = t.local_rotation();
    entry.previous_position = entry.current_position = pos;
    entry.previous_rotation = entry.current_rotation = rot;
    entry.followed_position = pos;
    entry.followed_rotation = rot;
    entry.pre_center = pos + rot * body.center_of_mass_;
}

void PhysicsWorld::rebuild_collider(Collider& c) {
    c.dirty_ = false;
    if (c.entry_ && c.entry_->kind != PhysicsEntry::Kind::body) drop_collider_entry(c);
    RigidBody* owner = c.stands_alone() ? nullptr : c.owner_;
    if (owner && !c.is_trigger_) return;  // part of the body's shape
    if (owner && !owner->body_) return;   // the body is inert, and so is its zone

    ColliderShape s;
    if (!make_shape(c, owner || c.stands_alone(), s)) return;
    auto e = new_entry();
    e->collider = &c;
    e->body = owner;
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(s.shape.get());
    object->setFriction(c.friction_);
    object->setRestitution(c.bounciness_);
    int flags = object->getCollisionFlags();
    if (c.stands_alone()) {
        e->kind = PhysicsEntry::Kind::character;
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        object->setActivationState(DISABLE_DEACTIVATION);
        e->group = physics_group::kinematic;
        e->mask = physics_group::dynamic | physics_group::zones;
    } else if (c.is_trigger_ && owner) {
        e->kind = PhysicsEntry::Kind::zone;
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
        object->setActivationState(DISABLE_DEACTIVATION);
        object->setIgnoreCollisionCheck(owner->body_, true);
        e->group = physics_group::moving_zone;
        e->mask = physics_group::all;
    } else if (c.is_trigger_) {
        e->kind = PhysicsEntry::Kind::zone;
        flags |= btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
        object->setActivationState(ISLAND_SLEEPING);
        e->group = physics_group::zone;
        e->mask = physics_group::dynamic | physics_group::kinematic | physics_group::moving_zone;
    } else {
        e->kind = PhysicsEntry::Kind::fixed;
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        object->setActivationState(ISLAND_SLEEPING);
        e->group = physics_group::fixed;
        e->mask = physics_group::dynamic | physics_group::moving_zone;
    }
    object->setCollisionFlags(flags);
    e->object = std::move(object);
    e->shapes.push_back(std::move(s));

    Transform& t = c.transform();
    e->followed_position = t.position();
    e->followed_rotation = t.rotation();
    e->followed_scale = t.lossy_scale();
    if (owner) {
        const Quat inv = glm::inverse(owner->transform().rotation());
        e->zone_offset = inv * (e->followed_position - owner->transform().position());
        e->zone_turn = inv * e->followed_rotation;
    }
    const ColliderShape& shape = e->shapes[0];
    const Quat turn = shape.ignores_rotation ? kIdentity : e->followed_rotation;
    e->object->setWorldTransform(to_bt(e->followed_position + turn * shape.offset, turn));
    PhysicsEntry& entry = *e;
    entries_.push_back(std::move(e));
    add_to_bullet(entry);
    if (owner) place_riding_zones();
    c.entry_ = &entry;
    c.part_ = 0;
}


}  // namespace engine

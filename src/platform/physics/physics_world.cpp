#include "platform/physics/physics_world.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "platform/core/behaviour.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/collider.h"
#include "platform/physics/collider_shape.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics_entry.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/static_grid.h"
#include "platform/physics/wheel_collider.h"
#include "platform/physics/world_limits.h"

namespace engine {

bool PhysicsEntry::dynamic() const { return kind == Kind::body && body && !body->is_kinematic(); }

struct PhysicsWorld::Overlap {
    Collider* a;  // the zone (when both are zones, either)
    Collider* b;
    uint32_t stamp;
    bool fresh;
};

namespace {
// What a zone collider stands for: its body's object, else its own. A child
// zone with behaviours of its own (the door zone riding on a van) is a zone
// of its own.
const GameObject* zone_holder(Collider& c) {
    const RigidBody* body = c.attached_rigidbody();
    if (!body) return &c.game_object();
    for (const auto& comp : c.game_object().components())
        if (dynamic_cast<const Behaviour*>(comp.get())) return &c.game_object();
    return &body->game_object();
}
}  // namespace

struct PhysicsWorld::Contact {
    PhysicsEntry* a;
    PhysicsEntry* b;
    uint32_t stamp;
};

struct PhysicsWorld::Event {
    enum Type { enter, stay, exit, collision };
    Type type;
    Collider* a;
    Collider* b;
    uint32_t generation_a;
    uint32_t generation_b;
    Vec3 point{0};
    Vec3 normal{0};             // from b towards a
    Vec3 relative_velocity{0};  // a's velocity minus b's
    float impulse = 0;
};

namespace {

// Steps of motion ahead that Bullet's broadphase bounds of a moving body cover.
constexpr float kSweptSteps = 1.2f;

// Contacts closer than this count as touching (metres).
constexpr float kTouching = 0.01f;

bool has_contact_response(const PhysicsEntry& e) { return e.kind != PhysicsEntry::Kind::zone; }

Vec3 velocity_at(const PhysicsEntry& e, Vec3 point) {
    if (e.dynamic()) return e.pre_velocity + glm::cross(e.pre_angular, point - e.pre_center);
    if (const btRigidBody* rb = e.rigid())
        return to_vec(rb->getVelocityInLocalPoint(to_bt(point) - rb->getCenterOfMassPosition()));
    return Vec3(0);
}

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

// The shape's box at a pose lies inside the world's range.
bool inside_world(const btCollisionShape& shape, const btTransform& pose, Vec3& lo_out, Vec3& hi_out) {
    btVector3 lo, hi;
    shape.getAabb(pose, lo, hi);
    lo_out = to_vec(lo);
    hi_out = to_vec(hi);
    return world_limits::in_range(lo_out) && world_limits::in_range(hi_out);
}

// Where Bullet's broadphase will hold a body at `pose` moving by `reach` in a
// step (it widens a moving body's bounds to where the step may take it): inside the world.
bool body_fits_world(const btRigidBody& rb, const btTransform& pose, const btVector3& reach) {
    btVector3 center;
    btScalar radius;
    rb.getCollisionShape()->getBoundingSphere(center, radius);
    const Vec3 c = to_vec(pose * center), r(radius), to = c + to_vec(reach);
    return world_limits::in_range(c - r) && world_limits::in_range(c + r) && world_limits::in_range(to - r) &&
           world_limits::in_range(to + r);
}

template <class T>
void erase_one(std::vector<T*>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) list.erase(it);
}

}  // namespace

PhysicsWorld::PhysicsWorld(World& world) : System(world) {
    // Bullet's default pools hold 4,096 contacts and pair algorithms, made up
    // front (most of a level's memory and a millisecond of page faults). Static
    // objects never pair with each other, so a level overlaps a handful of
    // pairs at once (Level01 to Level03: three at most); past the pools Bullet
    // takes more from the heap, so a busier scene still works.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = 64;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = 64;
    config_ = std::make_unique<btDefaultCollisionConfiguration>(pools);
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    grid_ = std::make_unique<StaticGrid>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    dynamics_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                          config_.get());
    dynamics_->setGravity(to_bt(gravity_));
    // Deep overlaps are pushed apart without adding speed, so a body wedged
    // into a tree comes out at the speed it went in, not faster.
    btContactSolverInfo& solver = dynamics_->getSolverInfo();
    solver.m_splitImpulse = 1;
    solver.m_splitImpulsePenetrationThreshold = -0.02f;
    solver.m_erp2 = 0.2f;
    solver.m_numIterations = 10;
    // Static objects keep their bounds until they move (we refresh those).
    dynamics_->setForceUpdateAllAabbs(false);
    overlaps_.reserve(64);
    contacts_.reserve(64);
    walk_.resize(128);
    leaves_.reserve(256);
    wheel_rays_.reserve(16);
    wheel_aimed_.reserve(16);
    events_.reserve(64);
    targets_.reserve(16);
}

PhysicsWorld::~PhysicsWorld() {
    for (RigidBody* b : bodies_) {
        b->physics_ = nullptr;
        b->entry_ = nullptr;
        b->body_ = nullptr;
    }
    for (Collider* c : colliders_) {
        c->physics_ = nullptr;
        c->entry_ = nullptr;
        c->owner_ = nullptr;
    }
    for (WheelCollider* w : wheels_) {
        w->physics_ = nullptr;
        w->owner_ = nullptr;
    }
    while (!entries_.empty()) drop_entry(entries_.back().get());
}

void PhysicsWorld::set_gravity(Vec3 g) {
    if (!finite(g)) return;
    gravity_ = g;
    dynamics_->setGravity(to_bt(g));
    for (RigidBody* b : bodies_)
        if (btRigidBody* rb = b->body_; rb && b->use_gravity()) rb->setGravity(to_bt(g));
}

int PhysicsWorld::object_count() const { return dynamics_->getNumCollisionObjects() + statics_; }

uint64_t PhysicsWorld::transform_version() const {
    if (!colliders_.empty() || !bodies_.empty()) return Transform::global_version();
    return 0;
}

// ---- registration -------------------------------------------------------------

void PhysicsWorld::add_body(RigidBody& body) {
    body.physics_ = this;
    body.dirty_ = true;
    body.frozen_ = false;
    bodies_.push_back(&body);
    attachments_dirty_ = dirty_ = true;
}

void PhysicsWorld::remove_body(RigidBody& body) {
    drop_body_entry(body);
    erase_one(bodies_, &body);
    for (Collider* c : colliders_)
        if (c->owner_ == &body) {
            c->owner_ = nullptr;
            c->dirty_ = true;  // stands on its own from now on
        }
    for (WheelCollider* w : wheels_)
        if (w->owner_ == &body) w->owner_ = nullptr;
    body.physics_ = nullptr;
    body.dirty_ = false;
    attachments_dirty_ = dirty_ = true;
}

void PhysicsWorld::body_changed(RigidBody& body) {
    body.dirty_ = true;
    dirty_ = true;
}

void PhysicsWorld::add_collider(Collider& c) {
    c.physics_ = this;
    c.dirty_ = true;
    colliders_.push_back(&c);
    attachments_dirty_ = dirty_ = true;
}

void PhysicsWorld::remove_collider(Collider& c) {
    end_overlaps_of(c);
    if (c.entry_ && c.entry_->kind == PhysicsEntry::Kind::body) {
        PhysicsEntry* e = c.entry_;
        if (c.part_ >= 0 && c.part_ < static_cast<int>(e->parts.size())) e->parts[c.part_] = nullptr;
        if (e->body) body_changed(*e->body);
        c.entry_ = nullptr;
    } else {
        drop_collider_entry(c);
    }
    erase_one(colliders_, &c);
    ++c.generation_;
    c.physics_ = nullptr;
    c.owner_ = nullptr;
    c.dirty_ = false;
    dirty_ = true;
}

void PhysicsWorld::collider_changed(Collider& c) {
    c.dirty_ = true;
    if (c.owner_) c.owner_->dirty_ = true;
    dirty_ = true;
}

void PhysicsWorld::add_wheel(WheelCollider& wheel) {
    wheel.physics_ = this;
    wheels_.push_back(&wheel);
    attachments_dirty_ = dirty_ = true;
}

void PhysicsWorld::remove_wheel(WheelCollider& wheel) {
    erase_one(wheels_, &wheel);
    wheel.physics_ = nullptr;
    wheel.owner_ = nullptr;
}

// ---- building -------------------------------------------------------------------

// refresh() may rebuild the entry a query was told to ignore (freeing it):
// it is found again through the body or collider it stands for.
const PhysicsEntry* PhysicsWorld::refresh_keeping(const PhysicsEntry* entry) {
    if (!entry) {
        refresh();
        return nullptr;
    }
    RigidBody* body = entry->kind == PhysicsEntry::Kind::body ? entry->body : nullptr;
    Collider* collider = body ? nullptr : entry->collider;
    refresh();
    if (body) return body->entry();
    return collider ? collider->entry() : nullptr;
}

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
    for (size_t i = 0; i < colliders_.size(); ++i)
        if (colliders_[i]->dirty_) rebuild_collider(*colliders_[i]);
    refreshing_ = false;
}

RigidBody* PhysicsWorld::owner_of(const Collider& c) const {
    for (const GameObject* o = &c.game_object(); o; o = o->parent())
        for (const auto& comp : o->components())
            if (auto* rb = dynamic_cast<RigidBody*>(comp.get()); rb && rb->physics_ == this && !rb->marked_for_destruction())
                return rb;
    return nullptr;
}

RigidBody* PhysicsWorld::owner_of_wheel(const WheelCollider& w) const {
    for (const GameObject* o = &w.game_object(); o; o = o->parent())
        for (const auto& comp : o->components())
            if (auto* rb = dynamic_cast<RigidBody*>(comp.get()); rb && rb->physics_ == this && !rb->marked_for_destruction())
                return rb;
    return nullptr;
}

void PhysicsWorld::resolve_attachments() {
    for (Collider* c : colliders_) {
        RigidBody* owner = c->stands_alone() ? nullptr : owner_of(*c);
        if (owner == c->owner_) continue;
        if (c->owner_) c->owner_->dirty_ = true;
        if (owner) owner->dirty_ = true;
        c->owner_ = owner;
        c->dirty_ = true;
    }
    for (WheelCollider* w : wheels_) w->owner_ = owner_of_wheel(*w);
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
    e.object->setUserPointer(&e);
    if (e.stays_put()) {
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
        retidy_in_ = 3;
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
        }
    } else {
        if (auto m = std::find(moving_.begin(), moving_.end(), e); m != moving_.end()) moving_.erase(m);
        std::erase(resting_, e);
        if (btRigidBody* rb = e->rigid()) dynamics_->removeRigidBody(rb);
        else dynamics_->removeCollisionObject(e->object.get());
    }
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const auto& p) { return p.get() == e; });
    if (it != entries_.end()) entries_.erase(it);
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

void PhysicsWorld::rebuild_body(RigidBody& body) {
    body.dirty_ = false;
    // Motion carries over a rebuild.
    Vec3 velocity = body.pending_velocity_, angular = body.pending_angular_;
    bool awake = true;
    if (const btRigidBody* old = body.body_) {
        velocity = to_vec(old->getLinearVelocity());
        angular = to_vec(old->getAngularVelocity());
        awake = old->isActive();
    }
    drop_body_entry(body);
    for (Collider* c : colliders_)
        if (c->owner_ == &body && (c->is_trigger_ || c->stands_alone())) c->dirty_ = dirty_ = true;

    const float mass = body.mass_;
    if (body.frozen_) return;  // logged when it ran away
    if (!body.kinematic_ && !world_limits::sane_mass(mass)) {
        if (!body.reported_) {
            body.reported_ = true;
            Log::error("RigidBody on '" + body.game_object().path() + "': mass " + world_limits::number_text(mass) +
                       " kg is outside 0.." + world_limits::number_text(world_limits::kMaxMass) +
                       " kg; the body stays inert");
        }
        return;
    }
    const Vec3 center = body.transform().position() + body.transform().rotation() * body.center_of_mass_;
    if (!world_limits::in_range(center)) {
        if (!body.reported_) {
            body.reported_ = true;
            Log::error("RigidBody on '" + body.game_object().path() + "': centre of mass " +
                       world_limits::vec_text(center) + " m is past the physics world (" +
                       world_limits::number_text(world_limits::kRange) + " m each way); the body stays inert");
        }
        return;
    }

    auto e = std::make_unique<PhysicsEntry>();
    e->kind = PhysicsEntry::Kind::body;
    e->body = &body;
    Transform& t = body.transform();
    const Vec3 pos = t.position();
    const Quat rot = t.rotation();
    const Quat inv = glm::inverse(rot);
    const Vec3 com = body.center_of_mass_;

    std::vector<btTransform> locals;
    float friction = 0, bounce = 0;
    for (Collider* c : colliders_) {
        if (c->owner_ != &body || c->is_trigger_ || c->stands_alone()) continue;
        c->dirty_ = false;
        ColliderShape s;
        if (!make_shape(*c, true, s)) continue;
        Transform& ct = c->transform();
        const Quat crot = ct.rotation();
        const Vec3 cpos = ct.position() + crot * s.offset;
        locals.push_back(to_bt(inv * (cpos - pos) - com, inv * crot));
        friction += c->friction_;
        bounce += c->bounciness_;
        c->entry_ = e.get();
        c->part_ = static_cast<int>(e->parts.size());
        e->parts.push_back(c);
        e->shapes.push_back(std::move(s));
    }
    btCollisionShape* shape = nullptr;
    const bool single = e->shapes.size() == 1 && locals[0].getOrigin().fuzzyZero() &&
                        std::abs(locals[0].getRotation().w()) > 1 - 1e-7f;
    if (single) {
        shape = e->shapes[0].shape.get();
    } else if (e->shapes.empty()) {
        ColliderShape none;
        none.shape = std::make_unique<btEmptyShape>();
        shape = none.shape.get();
        e->shapes.push_back(std::move(none));
    } else {
        e->compound = std::make_unique<btCompoundShape>(true, static_cast<int>(e->shapes.size()));
        for (size_t i = 0; i < e->shapes.size(); ++i) e->compound->addChildShape(locals[i], e->shapes[i].shape.get());
        shape = e->compound.get();
    }

    btVector3 inertia(0, 0, 0);
    const float bullet_mass = body.kinematic_ ? 0.0f : mass;
    if (!body.kinematic_) {
        if (e->parts.empty()) inertia = btVector3(mass, mass, mass) * 0.1f;  // a half-metre ball, roughly
        else inertia = inertia_about_center_of_mass(*shape, mass);
        for (int k = 0; k < 3; ++k)
            if (!(inertia[k] > 0) || !std::isfinite(inertia[k])) inertia[k] = mass * 0.01f;
    }
    btRigidBody::btRigidBodyConstructionInfo info(bullet_mass, nullptr, shape, inertia);
    const float n = static_cast<float>(std::max<size_t>(1, e->parts.size()));
    info.m_friction = e->parts.empty() ? 0.6f : friction / n;
    info.m_restitution = e->parts.empty() ? 0.0f : bounce / n;
    info.m_linearDamping = 0;   // drag is ours (see prepare_bodies)
    info.m_angularDamping = 0;
    auto rigid = std::make_unique<btRigidBody>(info);
    const btTransform pose = to_bt(pos + rot * com, rot);
    rigid->setWorldTransform(pose);
    rigid->setInterpolationWorldTransform(pose);
    rigid->setSleepingThresholds(body.sleep_threshold_, body.sleep_threshold_);
    if (!body.kinematic_ && !e->parts.empty()) {
        // A body that moves more than a quarter of its thinnest side in one step is swept,
        // so a fast light vehicle cannot pass into (or through) a trunk or a wall.
        btVector3 lo, hi;
        shape->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 size = hi - lo;
        const float thinnest = std::max(0.05f, std::min({size.x(), size.y(), size.z()}));
        rigid->setCcdMotionThreshold(0.25f * thinnest);
        rigid->setCcdSweptSphereRadius(0.4f * thinnest);
    }
    if (body.kinematic_) {
        rigid->setCollisionFlags(rigid->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        rigid->setActivationState(DISABLE_DEACTIVATION);
        e->group = physics_group::kinematic;
        e->mask = physics_group::dynamic | physics_group::zones;
    } else {
        e->group = physics_group::dynamic;
        e->mask = physics_group::all;
        const int c = body.constraints_;
        rigid->setLinearFactor(btVector3(c & freeze_position_x ? 0 : 1, c & freeze_position_y ? 0 : 1,
                                         c & freeze_position_z ? 0 : 1));
        rigid->setAngularFactor(btVector3(c & freeze_rotation_x ? 0 : 1, c & freeze_rotation_y ? 0 : 1,
                                          c & freeze_rotation_z ? 0 : 1));
    }
    if (!body.use_gravity_) rigid->setFlags(rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    e->object = std::move(rigid);
    PhysicsEntry& entry = *e;
    entries_.push_back(std::move(e));
    add_to_bullet(entry);
    btRigidBody* rb = entry.rigid();
    if (!body.use_gravity_) rb->setGravity(btVector3(0, 0, 0));
    if (!body.kinematic_) {
        rb->setLinearVelocity(to_bt(velocity));
        rb->setAngularVelocity(to_bt(angular));
        if (!awake) rb->setActivationState(ISLAND_SLEEPING);
    }
    body.pending_velocity_ = body.pending_angular_ = Vec3(0);
    body.entry_ = &entry;
    body.body_ = rb;
    entry.written_local_position = t.local_position();
    entry.written_local_rotation = t.local_rotation();
    entry.previous_position = entry.current_position = pos;
    entry.previous_rotation = entry.current_rotation = rot;
    entry.followed_position = pos;
    entry.followed_rotation = rot;
    entry.pre_center = pos + rot * com;
}

void PhysicsWorld::rebuild_collider(Collider& c) {
    c.dirty_ = false;
    if (c.entry_ && c.entry_->kind != PhysicsEntry::Kind::body) drop_collider_entry(c);
    RigidBody* owner = c.stands_alone() ? nullptr : c.owner_;
    if (owner && !c.is_trigger_) return;  // part of the body's shape
    if (owner && !owner->body_) return;   // the body is inert, and so is its zone

    ColliderShape s;
    if (!make_shape(c, owner || c.stands_alone(), s)) return;
    auto e = std::make_unique<PhysicsEntry>();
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

// ---- the step -------------------------------------------------------------------

void PhysicsWorld::fixed_step(float dt) {
    if (!(dt > 0)) return;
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
    // New static objects reach the broadphase's tree of fixed objects a couple
    // of steps after they came; that tree is then rebuilt whole once, so rays
    // and pair searches stay short however many statics a level holds.
    if (retidy_in_ > 0 && --retidy_in_ == 0) static_cast<btDbvtBroadphase&>(*broadphase_).optimize();
    ++steps_;
    ++steps_this_frame_;
    write_back();
    place_riding_zones();
    seen_version_ = transform_version();
    find_events();
    dispatch(events_, targets_);
    events_.clear();
    step_seconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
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
            RigidBody& b = *e.body;
            Transform& t = b.transform();
            btRigidBody* rb = e.rigid();
            if (b.is_kinematic()) {
                const Vec3 p = t.position();
                const Quat q = t.rotation();
                if (p == e.followed_position && q == e.followed_rotation) continue;
                if (!body_fits_world(*rb, to_bt(p + q * b.center_of_mass_, q), btVector3(0, 0, 0))) {
                    freeze(b, "was moved to " + world_limits::vec_text(p) + " m");
                    continue;
                }
                e.followed_position = p;
                e.followed_rotation = q;
                rb->setWorldTransform(to_bt(p + q * b.center_of_mass_, q));
            } else if (t.local_position() != e.written_local_position ||
                       t.local_rotation() != e.written_local_rotation) {
                // Game code moved the object: the body jumps there.
                const Vec3 p = t.position();
                const Quat q = t.rotation();
                if (!body_fits_world(*rb, to_bt(p + q * b.center_of_mass_, q), btVector3(0, 0, 0))) {
                    freeze(b, "was moved to " + world_limits::vec_text(p) + " m");
                    continue;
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
            continue;
        }
        if (e.kind == PhysicsEntry::Kind::zone && e.body) continue;  // rides on its body
        rescaled = follow_static(e) || rescaled;  // a character
    }
    if (rescaled) refresh();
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
        e.collider->dirty_ = dirty_ = true;
        return true;
    }
    if (p == e.followed_position && q == e.followed_rotation) return false;
    const ColliderShape& s = e.shapes[0];
    const Quat turn = s.ignores_rotation ? kIdentity : q;
    Vec3 lo, hi;
    if (!inside_world(*s.shape, to_bt(p + turn * s.offset, turn), lo, hi)) {
        // Moved past the world: rebuilt, which leaves it out (and says so).
        e.collider->reported_ = false;
        e.collider->dirty_ = dirty_ = true;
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
    // An aimed wheel works, so its body has an entry.
    raycast_past(wheels.front()->owner_->entry(), wheel_rays_);
    for (size_t k = 0; k < wheels.size(); ++k)
        if (wheel_aimed_[k]) wheels[k]->land(*this, wheel_rays_[k].found, wheel_rays_[k].hit);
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

// ---- reports --------------------------------------------------------------------

void PhysicsWorld::find_events() {
    ++stamp_;
    const int count = dispatcher_->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        PhysicsEntry* e0 = entry_of(m->getBody0());
        PhysicsEntry* e1 = entry_of(m->getBody1());
        if (!e0 || !e1) continue;
        const bool zone0 = !has_contact_response(*e0), zone1 = !has_contact_response(*e1);
        for (int k = 0; k < points; ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            if (zone0 || zone1) {
                if (p.getDistance() > 0) continue;
                Collider* c0 = e0->part(p.m_index0);
                Collider* c1 = e1->part(p.m_index1);
                if (!c0 || !c1 || (c0->owner_ && c0->owner_ == c1->owner_)) break;
                if (zone0) note_overlap(c0, c1);
                else note_overlap(c1, c0);
                break;
            }
            if (p.getDistance() < kTouching) {
                note_contact(e0, e1, *m, k);
                break;
            }
        }
    }
    // The colliders of one zone object (several on it, or its body's) act as one
    // zone: entered with the first, left with the last, one stay a step.
    size_t keep = 0;
    for (size_t i = 0; i < overlaps_.size(); ++i) {
        Overlap& o = overlaps_[i];
        const bool now = o.stamp == stamp_;
        bool first = true, other_now = false, other_before = false;  // `first` of its kind in the group
        for (size_t j = 0; j < overlaps_.size(); ++j) {
            const Overlap& p = overlaps_[j];
            if (j == i || p.b != o.b || zone_holder(*p.a) != zone_holder(*o.a)) continue;
            const bool p_now = p.stamp == stamp_;
            if (j < i && p_now == now) first = false;
            other_now = other_now || p_now;
            other_before = other_before || !p.fresh;
        }
        if (now) {
            const bool entered = o.fresh && !other_before;
            if (first) events_.push_back({entered ? Event::enter : Event::stay, o.a, o.b, o.a->generation_, o.b->generation_});
        } else if (first && !other_now) {
            events_.push_back({Event::exit, o.a, o.b, o.a->generation_, o.b->generation_});
        }
    }
    for (Overlap& o : overlaps_) {
        if (o.stamp != stamp_) continue;
        o.fresh = false;
        overlaps_[keep++] = o;
    }
    overlaps_.resize(keep);
    std::erase_if(contacts_, [&](const Contact& c) { return c.stamp != stamp_; });
}

void PhysicsWorld::note_overlap(Collider* a, Collider* b) {
    for (Overlap& o : overlaps_)
        if ((o.a == a && o.b == b) || (o.a == b && o.b == a)) {
            o.stamp = stamp_;
            return;
        }
    overlaps_.push_back({a, b, stamp_, true});
}

void PhysicsWorld::note_contact(PhysicsEntry* a, PhysicsEntry* b, btPersistentManifold& m, int point) {
    for (Contact& c : contacts_)
        if ((c.a == a && c.b == b) || (c.a == b && c.b == a)) {
            c.stamp = stamp_;
            return;
        }
    contacts_.push_back({a, b, stamp_});
    const btManifoldPoint& p = m.getContactPoint(point);
    Collider* ca = a->part(p.m_index0);
    Collider* cb = b->part(p.m_index1);
    if (!ca || !cb) return;
    Event e{Event::collision, ca, cb, ca->generation_, cb->generation_};
    e.point = to_vec(p.getPositionWorldOnB());
    e.normal = to_vec(p.m_normalWorldOnB);
    e.relative_velocity = velocity_at(*a, e.point) - velocity_at(*b, e.point);
    e.impulse = p.getAppliedImpulse();
    events_.push_back(e);
}

void PhysicsWorld::end_overlaps_of(const Collider& c) {
    std::vector<Event> exits;
    std::erase_if(overlaps_, [&](const Overlap& o) {
        if (o.a != &c && o.b != &c) return false;
        exits.push_back({Event::exit, o.a, o.b, o.a->generation_, o.b->generation_});
        return true;
    });
    // Still inside another collider of the same zone: not left yet.
    std::erase_if(exits, [&](const Event& e) {
        return std::any_of(overlaps_.begin(), overlaps_.end(), [&](const Overlap& o) {
            return o.b == e.b && zone_holder(*o.a) == zone_holder(*e.a);
        });
    });
    if (exits.empty()) return;
    std::vector<Behaviour*> scratch;
    dispatch(exits, scratch);
}

void PhysicsWorld::end_contacts_of(const PhysicsEntry* e) {
    std::erase_if(contacts_, [&](const Contact& c) { return c.a == e || c.b == e; });
}

void PhysicsWorld::dispatch(std::vector<Event>& events, std::vector<Behaviour*>& scratch) {
    for (size_t i = 0; i < events.size(); ++i) {
        const Event e = events[i];
        if (e.a->generation_ != e.generation_a || e.b->generation_ != e.generation_b) continue;
        if (e.type == Event::collision) {
            send_collision(e, true, scratch);
            if (e.a->generation_ == e.generation_a && e.b->generation_ == e.generation_b)
                send_collision(e, false, scratch);
            continue;
        }
        send_trigger(e.type, *e.a, *e.b, scratch);
        if (e.a->generation_ == e.generation_a && e.b->generation_ == e.generation_b)
            send_trigger(e.type, *e.b, *e.a, scratch);
    }
}

void PhysicsWorld::gather_targets(Collider& c, std::vector<Behaviour*>& out) const {
    out.clear();
    auto add = [&](const GameObject& o) {
        for (const auto& comp : o.components())
            if (auto* b = dynamic_cast<Behaviour*>(comp.get()); b && b->is_active_and_enabled()) out.push_back(b);
    };
    add(c.game_object());
    if (c.owner_ && &c.owner_->game_object() != &c.game_object()) add(c.owner_->game_object());
}

void PhysicsWorld::send_trigger(int kind, Collider& self, Collider& other, std::vector<Behaviour*>& scratch) {
    gather_targets(self, scratch);
    World& w = world();
    for (Behaviour* b : scratch) {
        switch (kind) {
            case Event::enter: w.guarded(*b, "on_trigger_enter", [&] { b->on_trigger_enter(other); }); break;
            case Event::stay: w.guarded(*b, "on_trigger_stay", [&] { b->on_trigger_stay(other); }); break;
            default: w.guarded(*b, "on_trigger_exit", [&] { b->on_trigger_exit(other); }); break;
        }
    }
}

void PhysicsWorld::send_collision(const Event& e, bool first_side, std::vector<Behaviour*>& scratch) {
    Collider& self = first_side ? *e.a : *e.b;
    Collider& other = first_side ? *e.b : *e.a;
    Collision collision(other, e.point, first_side ? e.normal : -e.normal,
                        first_side ? e.relative_velocity : -e.relative_velocity, e.impulse);
    gather_targets(self, scratch);
    World& w = world();
    for (Behaviour* b : scratch) w.guarded(*b, "on_collision_enter", [&] { b->on_collision_enter(collision); });
}

}  // namespace engine

#include "platform/physics/physics_world.h"

// The physics world's life cycle and the components' registration; building
// is in physics_building.cpp, the step in physics_step.cpp, the reports in
// physics_reports.cpp and the queries in physics_queries.cpp.
#include <algorithm>

#include <btBulletDynamicsCommon.h>

#include "platform/core/engine_assert.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_entry.h"
#include "platform/physics/physics_reports.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/static_grid.h"
#include "platform/physics/wheel_collider.h"

namespace engine {

// A zone riding on a body has `body` set too, so the kind has to be tested as well.
bool PhysicsEntry::dynamic() const { return kind == Kind::body && body && !body->is_kinematic(); }

namespace {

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
    auto broadphase = std::make_unique<btDbvtBroadphase>();
    // Bullet reinserts a hundredth of its tree of fixed objects every step for
    // a hundred steps after any newcomer; ours are reinserted only after the
    // set grew by a good share (tidy_statics), so its own pass does one a step.
    broadphase->m_fupdates = 0;
    broadphase_ = std::move(broadphase);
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
    spare_entries_.reserve(kSpareEntries);
}

// Components can outlive the world, so their pointers into it are cleared first, and a later
// disable then finds physics_ null. Entries go one by one through drop_entry(), which takes each
// out of Bullet and shortens entries_ until the loop ends. It reads the transform of static
// colliders, so those must still exist here.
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
    // Bullet passes new gravity on to active bodies only, so sleeping ones are set here and fall
    // the right way once they wake.
    for (RigidBody* b : bodies_)
        if (btRigidBody* rb = b->body_; rb && b->use_gravity()) rb->setGravity(to_bt(g));
}

// Static objects live in the broadphase and are missing from Bullet's own object list, so they are
// counted apart.
int PhysicsWorld::object_count() const { return dynamics_->getNumCollisionObjects() + statics_; }

uint64_t PhysicsWorld::transform_version() const {
    // With nothing registered the version stays 0, so scene moves do not set off a follow pass in
    // fixed_step().
    if (!colliders_.empty() || !bodies_.empty()) return Transform::global_version();
    return 0;
}


// ---- registration, called by the components

void PhysicsWorld::add_body(RigidBody& body) {
    ENGINE_ASSERT(!body.physics_, "a body registers once");  // removal clears it: no search of the list
    body.physics_ = this;
    body.dirty_ = true;
    body.frozen_ = false;
    bodies_.push_back(&body);
    attach_all_ = attachments_dirty_ = dirty_ = true;
}

void PhysicsWorld::remove_body(RigidBody& body) {
    ENGINE_ASSERT(body.physics_ == this, "a body leaves the world it joined");
    drop_body_entry(body);
    erase_one(bodies_, &body);
    for (Collider* c : colliders_)
        if (c->owner_ == &body) {
            c->owner_ = nullptr;
            c->dirty_ = rescan_ = true;  // stands on its own from now on
        }
    for (WheelCollider* w : wheels_)
        if (w->owner_ == &body) w->owner_ = nullptr;
    body.physics_ = nullptr;
    body.dirty_ = false;
    attach_all_ = attachments_dirty_ = dirty_ = true;
}

void PhysicsWorld::body_changed(RigidBody& body) {
    body.dirty_ = true;
    dirty_ = true;
}

void PhysicsWorld::add_collider(Collider& c) {
    ENGINE_ASSERT(!c.physics_, "a collider registers once");
    c.physics_ = this;
    c.dirty_ = true;
    colliders_.push_back(&c);
    fresh_.push_back(&c);
    // One added while a refresh runs is looked for by the next one's whole pass.
    if (refreshing_) rescan_ = true;
    attachments_dirty_ = dirty_ = true;
}

void PhysicsWorld::remove_collider(Collider& c) {
    ENGINE_ASSERT(c.physics_ == this, "a collider leaves the world it joined");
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
    if (!fresh_.empty()) erase_one(fresh_, &c);
    ++c.generation_;
    c.physics_ = nullptr;
    c.owner_ = nullptr;
    c.dirty_ = false;
    dirty_ = true;
}

void PhysicsWorld::collider_changed(Collider& c) {
    c.dirty_ = rescan_ = true;
    if (c.owner_) c.owner_->dirty_ = true;
    dirty_ = true;
}

void PhysicsWorld::add_wheel(WheelCollider& wheel) {
    ENGINE_ASSERT(!wheel.physics_, "a wheel registers once");
    wheel.physics_ = this;
    wheels_.push_back(&wheel);
    attachments_dirty_ = dirty_ = true;
}

void PhysicsWorld::remove_wheel(WheelCollider& wheel) {
    erase_one(wheels_, &wheel);
    wheel.physics_ = nullptr;
    wheel.owner_ = nullptr;
}


}  // namespace engine

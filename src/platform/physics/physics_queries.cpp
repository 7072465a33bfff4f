#include "platform/physics/physics_world.h"

// The world's ray, ball and box questions, asked of the broadphase directly:
// each answers as Bullet's own query would, in the order it meets objects.
#include <algorithm>
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include "platform/physics/bullet_math.h"
#include "platform/physics/collider.h"
#include "platform/physics/exact_ray.h"
#include "platform/physics/physics_entry.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/static_grid.h"

namespace engine {

namespace {

// Bullet's ray tests against convex shapes lose centimetres (or miss) on
// boxes hundreds of metres long, and big boxes make grounds. Boxes are met
// exactly here, before Bullet would test them. Its iterative cast against the
// other shapes it would try (balls, capsules, bodies of them) is slow: those
// are met by ExactRay, on the surface the cast sees. The rest goes to Bullet.
// An object the query passes through: its entry is `ignore` (compared, never read).
bool ignored(const btBroadphaseProxy& proxy, const PhysicsEntry* ignore) {
    return ignore && entry_of(static_cast<const btCollisionObject*>(proxy.m_clientObject)) == ignore;
}

struct RayCallback final : btCollisionWorld::RayResultCallback {
    const PhysicsEntry* ignore = nullptr;
    btVector3 from{0, 0, 0}, to{0, 0, 0};
    mutable int part = -1;
    mutable btVector3 normal{0, 1, 0};

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if ((proxy->m_collisionFilterGroup & m_collisionFilterMask) == 0 || ignored(*proxy, ignore)) return false;
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const btCollisionShape& shape = *object->getCollisionShape();
        if (shape.getShapeType() == BOX_SHAPE_PROXYTYPE) {
            hit_box(*object);
            return false;
        }
        if (!ExactRay::answers(shape)) return true;
        hit_exact(*object);
        return false;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        normal = normal_in_world ? r.m_hitNormalLocal
                                 : m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }

private:
    void hit_exact(const btCollisionObject& object) const {
        ExactRay::Hit hit;
        hit.fraction = m_closestHitFraction;
        if (!ExactRay(from, to).meet(*object.getCollisionShape(), object.getWorldTransform(), hit)) return;
        auto* self = const_cast<RayCallback*>(this);
        self->m_closestHitFraction = hit.fraction;
        self->m_collisionObject = &object;
        part = hit.part;
        normal = hit.normal;
    }
    void hit_box(const btCollisionObject& object) const {
        const auto* box = static_cast<const btBoxShape*>(object.getCollisionShape());
        const btVector3 half = box->getHalfExtentsWithMargin();
        const btTransform inv = object.getWorldTransform().inverse();
        const btVector3 o = inv * from;
        const btVector3 d = inv.getBasis() * (to - from);
        float enter = 0, leave = 1;
        int axis = -1;
        for (int i = 0; i < 3; ++i) {
            if (std::abs(d[i]) < 1e-12f) {
                if (std::abs(o[i]) > half[i]) return;
                continue;
            }
            float t1 = (-half[i] - o[i]) / d[i], t2 = (half[i] - o[i]) / d[i];
            if (t1 > t2) std::swap(t1, t2);
            if (t1 > enter) enter = t1, axis = i;
            leave = std::min(leave, t2);
            if (enter > leave) return;
        }
        // A ray that starts inside sees nothing, as Bullet's own tests.
        if (axis < 0 || enter >= m_closestHitFraction) return;
        btVector3 n(0, 0, 0);
        n[axis] = d[axis] > 0 ? -1.0f : 1.0f;
        auto* self = const_cast<RayCallback*>(this);
        self->m_closestHitFraction = enter;
        self->m_collisionObject = &object;
        part = -1;
        normal = object.getWorldTransform().getBasis() * n;
    }
};

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    const PhysicsEntry* ignore = nullptr;
    const btCollisionObject* object = nullptr;
    int part = -1;
    btVector3 normal{0, 1, 0};
    btVector3 point{0, 0, 0};
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return (proxy->m_collisionFilterGroup & m_collisionFilterMask) != 0 && !ignored(*proxy, ignore);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normal_in_world) override {
        m_closestHitFraction = r.m_hitFraction;
        object = r.m_hitCollisionObject;
        part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        normal = normal_in_world ? r.m_hitNormalLocal : object->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        point = r.m_hitPointLocal;
        return r.m_hitFraction;
    }
};


// Widens lo..hi past rounding: every box that Bullet's ray test lets a ray
// lying within lo..hi through overlaps the result.
void pad(btVector3& lo, btVector3& hi) {
    const btVector3 a = lo.absolute(), b = hi.absolute();
    const btScalar far = std::max({a.x(), a.y(), a.z(), b.x(), b.y(), b.z()});
    const btScalar margin = 0.01f + 1e-5f * far;  // metres
    const btVector3 room(margin, margin, margin);
    lo -= room;
    hi += room;
}

// A ray set up as Bullet's own ray test sets it up, so that the broadphase's
// trees are walked, and each object met, exactly as there.
struct RayShot {
    btVector3 from, to, inverse;
    unsigned signs[3];
    btScalar lambda_max;
    RayShot(const btVector3& f, const btVector3& t) : from(f), to(t) {
        btVector3 dir = t - f;
        dir.normalize();
        for (int i = 0; i < 3; ++i) {
            inverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
            signs[i] = inverse[i] < btScalar(0);
        }
        lambda_max = dir.dot(t - f);
    }
    // Crossing a box implies crossing every box around it, unless a direction
    // component so small that its inverse overflowed turns the test into NaNs.
    bool nested_boxes_agree() const {
        return std::isfinite(inverse.x()) && std::isfinite(inverse.y()) && std::isfinite(inverse.z());
    }
    bool operator()(const btDbvtVolume& v) const {
        const btVector3 bounds[2] = {v.Mins(), v.Maxs()};
        btScalar tmin = 1;
        return btRayAabb2(from, inverse, signs, bounds, tmin, 0, lambda_max);
    }
};

struct BoxQuery {
    btVector3 lo{BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT};
    btVector3 hi{-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT};
    void take(const btVector3& from, const btVector3& to) {
        lo.setMin(from);
        lo.setMin(to);
        hi.setMax(from);
        hi.setMax(to);
    }
    bool operator()(const btDbvtVolume& v) const {
        const btVector3& a = v.Mins();
        const btVector3& b = v.Maxs();
        return a.x() <= hi.x() && b.x() >= lo.x() && a.y() <= hi.y() && b.y() >= lo.y() && a.z() <= hi.z() &&
               b.z() >= lo.z();
    }
};

// Bullet's own ray walk of one tree: depth first, second child first; the
// leaves `crosses` lets through go to `out` in that order.
template <class Crosses>
void walk_tree(const btDbvt& tree, const Crosses& crosses, std::vector<const btDbvtNode*>& stack,
               std::vector<const btDbvtNode*>& out) {
    if (!tree.m_root) return;
    if (stack.size() < 64) stack.resize(64);
    size_t depth = 0;
    stack[depth++] = tree.m_root;
    do {
        const btDbvtNode* n = stack[--depth];
        if (!crosses(n->volume)) continue;
        if (n->isleaf()) {
            out.push_back(n);
            continue;
        }
        if (depth + 2 > stack.size()) stack.resize(stack.size() * 2);
        stack[depth++] = n->childs[0];
        stack[depth++] = n->childs[1];
    } while (depth);
}

// True when that walk meets leaf a before leaf b (two of one tree): where
// their ways down part, the second child's side comes first.
bool met_before(const btDbvtNode* a, const btDbvtNode* b) {
    auto depth = [](const btDbvtNode* n) {
        int d = 0;
        for (; n->parent; n = n->parent) ++d;
        return d;
    };
    int da = depth(a), db = depth(b);
    for (; da > db; --da) a = a->parent;
    for (; db > da; --db) b = b->parent;
    while (a->parent != b->parent) {
        a = a->parent;
        b = b->parent;
    }
    return a->parent->childs[1] == a;
}

// Tests the ray against each leaf in turn, as Bullet's ray test does; with
// `check`, only the leaves it crosses itself (the list was gathered for more).
void shoot(const RayShot& shot, RayCallback& cb, const std::vector<const btDbvtNode*>& leaves, bool check) {
    const btTransform from(btMatrix3x3::getIdentity(), shot.from), to(btMatrix3x3::getIdentity(), shot.to);
    for (const btDbvtNode* leaf : leaves) {
        if (cb.m_closestHitFraction == btScalar(0)) return;  // hit at the very start: nothing is nearer
        if (check && !shot(leaf->volume)) continue;
        auto* object = static_cast<btCollisionObject*>(static_cast<btBroadphaseProxy*>(leaf->data)->m_clientObject);
        if (cb.needsCollision(object->getBroadphaseHandle()))
            btCollisionWorld::rayTestSingle(from, to, object, object->getCollisionShape(), object->getWorldTransform(),
                                            cb);
    }
}

// Solids, and zones when asked, passing through `ignore`: what every query looks for.
template <class Callback>
void look_for(Callback& cb, const QueryFilter& filter) {
    cb.m_collisionFilterGroup = physics_group::all;
    cb.m_collisionFilterMask = physics_group::solids | (filter.hit_triggers ? physics_group::zones : 0);
    cb.ignore = filter.ignore;
}

// A hit's normal as the world gives it, made unit; straight up when it has none.
Vec3 unit_normal(const btVector3& n) {
    const Vec3 v = to_vec(n);
    return glm::length(v) > 1e-9f ? glm::normalize(v) : Vec3(0, 1, 0);
}

}  // namespace

// A ray's far end and, after the cast, its answer.
struct RayEnds {
    Vec3 origin{0}, direction{0};
    float length = 0, reach = 0;
    btVector3 from{0, 0, 0}, to{0, 0, 0};  // as Bullet is given them
    bool set(Vec3 o, Vec3 d, float max_distance) {
        length = glm::length(d);
        if (!(length > 1e-9f) || !finite(o) || !std::isfinite(length) || !(max_distance > 0)) return false;
        origin = o;
        direction = d;
        reach = std::min(max_distance, 1e6f);
        from = to_bt(o);
        to = to_bt(o + d / length * reach);
        return true;
    }
    RayCallback callback(const QueryFilter& filter) const {
        RayCallback cb;
        look_for(cb, filter);
        cb.from = from;
        cb.to = to;
        cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        return cb;
    }
    std::optional<RaycastHit> answer(const RayCallback& cb) const {
        if (!cb.hasHit()) return std::nullopt;
        const PhysicsEntry* e = entry_of(cb.m_collisionObject);
        Collider* c = e ? e->part(cb.part) : nullptr;
        if (!c) return std::nullopt;
        RaycastHit hit;
        hit.collider = c;
        hit.distance = cb.m_closestHitFraction * reach;
        hit.point = origin + direction / length * hit.distance;
        hit.normal = unit_normal(cb.normal);
        return hit;
    }
};

// ---- queries --------------------------------------------------------------------

bool PhysicsWorld::is_entry(const PhysicsEntry* entry) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const auto& e) { return e.get() == entry; });
}

// refresh() may rebuild the entry a query passes through (freeing it): it is
// found again through the body or collider it stands for. It is read only
// once it is known to be one of ours (one removed, or taken before an earlier
// rebuild, is let go); with nothing to rebuild it is only ever compared.
QueryFilter PhysicsWorld::refresh_keeping(QueryFilter filter) {
    if (!filter.ignore || !dirty_ || refreshing_) {
        refresh();
        return filter;
    }
    const PhysicsEntry* live = is_entry(filter.ignore) ? filter.ignore : nullptr;
    RigidBody* body = live && live->kind == PhysicsEntry::Kind::body ? live->body : nullptr;
    Collider* collider = live && !body ? live->collider : nullptr;
    refresh();
    filter.ignore = body ? body->entry() : collider ? collider->entry() : nullptr;
    return filter;
}

std::optional<RaycastHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float max_distance,
                                                QueryFilter filter) {
    filter = refresh_keeping(filter);
    RayEnds ends;
    if (!ends.set(origin, direction, max_distance)) return std::nullopt;
    return cast_alone(ends, filter);
}

std::optional<RaycastHit> PhysicsWorld::cast_alone(const RayEnds& ends, const QueryFilter& filter) {
    RayCallback cb = ends.callback(filter);
    const RayShot shot(ends.from, ends.to);
    BoxQuery around;
    around.take(ends.from, ends.to);
    pad(around.lo, around.hi);
    const bool solids_only = !filter.hit_triggers && shot.nested_boxes_agree();
    gather_leaves(shot, solids_only ? &around : nullptr);
    shoot(shot, cb, leaves_, false);
    return ends.answer(cb);
}

void PhysicsWorld::raycast(std::span<Ray> rays, QueryFilter filter) {
    filter = refresh_keeping(filter);
    if (filter.hit_triggers) {
        // Zones are left out of the shared search: each ray walks on its own.
        for (Ray& r : rays) {
            RayEnds ends;
            r.hit = ends.set(r.origin, r.direction, r.max_distance) ? cast_alone(ends, filter) : std::nullopt;
        }
        return;
    }
    for (size_t i = 0; i < rays.size(); i += kTogether)
        cast_together(rays.subspan(i, std::min(kTogether, rays.size() - i)), filter);
}

void PhysicsWorld::cast_together(std::span<Ray> rays, const QueryFilter& filter) {
    RayEnds ends[kTogether];
    bool cast[kTogether];
    BoxQuery box;
    bool any = false;
    for (size_t k = 0; k < rays.size(); ++k) {
        Ray& r = rays[k];
        r.hit.reset();
        cast[k] = ends[k].set(r.origin, r.direction, r.max_distance);
        if (cast[k]) box.take(ends[k].from, ends[k].to);
        any = any || cast[k];
    }
    if (!any) return;
    // One search finds every leaf any of the rays crosses (the box is padded
    // past rounding); each ray then meets those it crosses itself, in order.
    pad(box.lo, box.hi);
    gather_leaves(box, &box);
    bool alone[kTogether] = {};  // rays that need a walk of their own, after the others
    for (size_t k = 0; k < rays.size(); ++k) {
        if (!cast[k]) continue;
        RayCallback cb = ends[k].callback(filter);
        const RayShot shot(ends[k].from, ends[k].to);
        alone[k] = !shot.nested_boxes_agree();
        if (alone[k]) continue;
        shoot(shot, cb, leaves_, true);
        rays[k].hit = ends[k].answer(cb);
    }
    for (size_t k = 0; k < rays.size(); ++k)
        if (alone[k]) rays[k].hit = cast_alone(ends[k], filter);
}

template <class Crosses, class Box>
void PhysicsWorld::gather_leaves(const Crosses& crosses, const Box* solids_within) {
    // As Bullet's ray test: the moving objects' tree, then the fixed one.
    leaves_.clear();
    const btDbvt* sets = static_cast<btDbvtBroadphase&>(*broadphase_).m_sets;
    walk_tree(sets[0], crosses, walk_, leaves_);
    if (solids_within && gather_fixed_solids(crosses, *solids_within)) return;
    walk_tree(sets[1], crosses, walk_, leaves_);
}

template <class Crosses, class Box>
bool PhysicsWorld::gather_fixed_solids(const Crosses& crosses, const Box& within) {
    // The walk meets a leaf exactly when the query crosses the leaf's own box
    // (it then crosses every box around it): the fixed tree's solid leaves are
    // found from the grid and the bodies at rest, then put in the walk's order.
    const size_t first = leaves_.size();
    auto take = [&](const PhysicsEntry& e) {
        const auto* proxy = static_cast<const btDbvtProxy*>(e.object->getBroadphaseHandle());
        if (!proxy || proxy->stage != btDbvtBroadphase::STAGECOUNT) return;  // in the moving tree, walked
        if (crosses(proxy->leaf->volume)) leaves_.push_back(proxy->leaf);
    };
    if (!grid_->visit(within.lo, within.hi, take)) return false;
    for (const PhysicsEntry* e : resting_) take(*e);
    if (leaves_.size() - first > 1) std::sort(leaves_.begin() + first, leaves_.end(), met_before);
    return true;
}

std::optional<RaycastHit> PhysicsWorld::sphere_cast(Vec3 origin, float radius, Vec3 direction, float max_distance,
                                                    QueryFilter filter) {
    filter = refresh_keeping(filter);
    const float length = glm::length(direction);
    if (!(length > 1e-9f) || !(radius > 0) || !finite(origin) || !(max_distance > 0)) return std::nullopt;
    const float reach = std::min(max_distance, 1e6f);
    btSphereShape sphere(radius);
    SweepCallback cb;
    look_for(cb, filter);
    const Vec3 to = origin + direction / length * reach;
    dynamics_->convexSweepTest(&sphere, to_bt(origin, kIdentity), to_bt(to, kIdentity), cb);
    if (!cb.hasHit()) return std::nullopt;
    const PhysicsEntry* e = entry_of(cb.object);
    Collider* c = e ? e->part(cb.part) : nullptr;
    if (!c) return std::nullopt;
    RaycastHit hit;
    hit.collider = c;
    hit.distance = cb.m_closestHitFraction * reach;
    hit.point = to_vec(cb.point);
    hit.normal = glm::normalize(to_vec(cb.normal) + Vec3(0, 1e-12f, 0));
    return hit;
}

// A sweep stops at whatever it meets, even a part no collider answers for
// (then hit->collider is null).
std::optional<RaycastHit> PhysicsWorld::sweep(const btConvexShape& shape, Vec3 from, Vec3 to, Quat rotation,
                                              QueryFilter filter) {
    filter = refresh_keeping(filter);
    const float length = glm::length(to - from);
    if (!(length > 1e-7f) || !finite(from) || !finite(to)) return std::nullopt;
    SweepCallback cb;
    look_for(cb, filter);
    dynamics_->convexSweepTest(&shape, to_bt(from, rotation), to_bt(to, rotation), cb);
    if (!cb.hasHit()) return std::nullopt;
    const PhysicsEntry* e = entry_of(cb.object);
    RaycastHit hit;
    hit.collider = e ? e->part(cb.part) : nullptr;
    hit.distance = cb.m_closestHitFraction * length;
    hit.point = to_vec(cb.point);
    hit.normal = unit_normal(cb.normal);
    return hit;
}

}  // namespace engine

/*
 * Turns the contacts a Bullet step leaves into enter, stay, exit and collision reports for
 * behaviours. After the step, find_events reads each manifold into overlap and contact records,
 * compares the overlaps with the step before and queues events, which dispatch then delivers to
 * both sides. The records outlive a step and are matched by stamp, so a pair that keeps touching
 * is not taken for a new one. Outside that cycle, end_overlaps_of and end_contacts_of drop the
 * records of one collider or entry, the first sending its exits at once.
 */
#include "platform/physics/physics_world.h"

// ---- reports: trigger and contact reports to the behaviours of both sides,
// from the contacts Bullet's step left.
#include <algorithm>

#include <btBulletDynamicsCommon.h>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics_entry.h"
#include "platform/physics/physics_reports.h"
#include "platform/physics/rigid_body.h"

namespace engine {

namespace {

// Contacts closer than this count as touching (metres).
constexpr float kTouching = 0.01f;

// What a zone collider stands for: its body's object, else its own. A child
// zone with behaviours of its own (the door zone riding on a van) is a zone
// of its own.
const GameObject* zone_holder(Collider& c) {
    const RigidBody* body = c.attached_rigidbody();
    if (!body) return &c.game_object();
    // Disabled behaviours count here, unlike in gather_targets, so switching one off does not
    // regroup the zone.
    for (const auto& comp : c.game_object().components())
        if (dynamic_cast<const Behaviour*>(comp.get())) return &c.game_object();
    return &body->game_object();
}

bool has_contact_response(const PhysicsEntry& e) { return e.kind != PhysicsEntry::Kind::zone; }

// Dynamic bodies use the velocities prepare_bodies saved, because the solver has already changed
// the live ones when reports are built. With spin (0, 0, 2) and a point 1 m along x from the
// centre, the spin adds (0, 2, 0). An entry without a rigid body counts as still.
Vec3 velocity_at(const PhysicsEntry& e, Vec3 point) {
    if (e.dynamic()) return e.pre_velocity + glm::cross(e.pre_angular, point - e.pre_center);
    if (const btRigidBody* rb = e.rigid())
        return to_vec(rb->getVelocityInLocalPoint(to_bt(point) - rb->getCenterOfMassPosition()));
    return Vec3(0);
}

}  // namespace

void PhysicsWorld::find_events() {
    // Records carrying the new stamp were met in this step; an older stamp means the pair has
    // parted.
    ++stamp_;
    const int count = dispatcher_->getNumManifolds();
    for (int i = 0; i < count; ++i) read_manifold(*dispatcher_->getManifoldByIndexInternal(i));
    report_overlaps();
    keep_current();
}

// The first point of a touching pair notes an overlap (a zone) or a contact.
void PhysicsWorld::read_manifold(btPersistentManifold& m) {
    const int points = m.getNumContacts();
    if (points == 0) return;
    PhysicsEntry* e0 = entry_of(m.getBody0());
    PhysicsEntry* e1 = entry_of(m.getBody1());
    if (!e0 || !e1) return;
    const bool zone0 = !has_contact_response(*e0), zone1 = !has_contact_response(*e1);
    for (int k = 0; k < points; ++k) {
        const btManifoldPoint& p = m.getContactPoint(k);
        if (zone0 || zone1) {
            // Bullet keeps points that are still slightly apart. A gap of 0.005 m is a touch
            // between solids, but no overlap with a zone.
            if (p.getDistance() > 0) continue;
            Collider* c0 = e0->part(p.m_index0);
            Collider* c1 = e1->part(p.m_index1);
            // Colliders of one body do not trigger each other. Testing owner_ for null first keeps
            // two bodiless colliders from matching.
            if (!c0 || !c1 || (c0->owner_ && c0->owner_ == c1->owner_)) return;
            if (zone0) note_overlap(c0, c1);
            else note_overlap(c1, c0);
            return;
        }
        if (p.getDistance() < kTouching) {
            note_contact(e0, e1, m, k);
            return;
        }
    }
}

// The colliders of one zone object (several on it, or its body's) act as one
// zone: entered with the first, left with the last, one stay a step.
void PhysicsWorld::report_overlaps() {
    for (size_t i = 0; i < overlaps_.size(); ++i) {
        const Overlap& o = overlaps_[i];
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
        if (now && first) {
            // Say a visitor enters box A in step 1, is in A and B in step 2 and only in B in step
            // 3: A gives enter, then stay, and B gives stay, since A was there before. B's fresh
            // record alone is no enter.
            const ReportType type = o.fresh && !other_before ? ReportType::enter : ReportType::stay;
            events_.push_back({type, o.a, o.b, o.a->generation_, o.b->generation_});
        } else if (!now && first && !other_now) {
            // `first` keeps two boxes left in the same step from giving two exits.
            events_.push_back({ReportType::exit, o.a, o.b, o.a->generation_, o.b->generation_});
        }
    }
}

// Overlaps and contacts not met in this step are over.
void PhysicsWorld::keep_current() {
    // Must follow report_overlaps, which needs the outdated records to find exits. Clearing
    // `fresh` on the survivors makes their next report a stay.
    size_t keep = 0;
    for (Overlap& o : overlaps_) {
        if (o.stamp != stamp_) continue;
        o.fresh = false;
        overlaps_[keep++] = o;
    }
    overlaps_.resize(keep);
    std::erase_if(contacts_, [&](const Contact& c) { return c.stamp != stamp_; });
}

void PhysicsWorld::note_overlap(Collider* a, Collider* b) {
    // Either order matches, as two zones may come from Bullet swapped; the record keeps its first
    // order.
    for (Overlap& o : overlaps_)
        if ((o.a == a && o.b == b) || (o.a == b && o.b == a)) {
            o.stamp = stamp_;
            return;
        }
    overlaps_.push_back({a, b, stamp_, true});
}

void PhysicsWorld::note_contact(PhysicsEntry* a, PhysicsEntry* b, btPersistentManifold& m, int point) {
    // Pairs are of entries, not colliders: a lasting contact, or a second collider of the same
    // body touching, gives no further report.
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
    Event e{ReportType::collision, ca, cb, ca->generation_, cb->generation_};
    e.point = to_vec(p.getPositionWorldOnB());
    e.normal = to_vec(p.m_normalWorldOnB);
    e.relative_velocity = velocity_at(*a, e.point) - velocity_at(*b, e.point);
    // The impulse of this one point, not the sum over the manifold.
    e.impulse = p.getAppliedImpulse();
    events_.push_back(e);
}

void PhysicsWorld::end_overlaps_of(const Collider& c) {
    // Local lists, because dispatch may be looping over events_ and targets_ if a behaviour's
    // report led here.
    std::vector<Event> exits;
    std::erase_if(overlaps_, [&](const Overlap& o) {
        if (o.a != &c && o.b != &c) return false;
        exits.push_back({ReportType::exit, o.a, o.b, o.a->generation_, o.b->generation_});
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

// No report is sent; if the entry touches the same partner again, that counts as a new collision.
void PhysicsWorld::end_contacts_of(const PhysicsEntry* e) {
    std::erase_if(contacts_, [&](const Contact& c) { return c.a == e || c.b == e; });
}

void PhysicsWorld::dispatch(std::vector<Event>& events, std::vector<Behaviour*>& scratch) {
    for (size_t i = 0; i < events.size(); ++i) {
        // Copied, and indexed by position, so the event stays valid even if a report grows the
        // list. The colliders themselves must still exist, as their generations are read through
        // the pointers.
        const Event e = events[i];
        if (e.a->generation_ != e.generation_a || e.b->generation_ != e.generation_b) continue;
        if (e.type == ReportType::collision) {
            send_collision(e, true, scratch);
            // Checked again because the first side's behaviours may have taken either collider out
            // of the world.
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
    // The body's object hears reports of its child colliders too, after the collider's own object;
    // the comparison prevents sending twice when they are the same.
    if (c.owner_ && &c.owner_->game_object() != &c.game_object()) add(c.owner_->game_object());
}

void PhysicsWorld::send_trigger(ReportType kind, Collider& self, Collider& other, std::vector<Behaviour*>& scratch) {
    gather_targets(self, scratch);
    World& w = world();
    for (Behaviour* b : scratch) {
        switch (kind) {
            case ReportType::enter: w.guarded(*b, "on_trigger_enter", [&] { b->on_trigger_enter(other); }); break;
            case ReportType::stay: w.guarded(*b, "on_trigger_stay", [&] { b->on_trigger_stay(other); }); break;
            // Only exits get here, since dispatch sends collisions elsewhere.
            default: w.guarded(*b, "on_trigger_exit", [&] { b->on_trigger_exit(other); }); break;
        }
    }
}

void PhysicsWorld::send_collision(const Event& e, bool first_side, std::vector<Behaviour*>& scratch) {
    Collider& self = first_side ? *e.a : *e.b;
    Collider& other = first_side ? *e.b : *e.a;
    // Each side sees the normal pointing from the other towards itself, and its own velocity minus
    // the other's. A ball falling at 5 m/s onto still ground gets (0, -5, 0), the ground (0, 5,
    // 0).
    Collision collision(other, e.point, first_side ? e.normal : -e.normal,
                        first_side ? e.relative_velocity : -e.relative_velocity, e.impulse);
    gather_targets(self, scratch);
    World& w = world();
    for (Behaviour* b : scratch) w.guarded(*b, "on_collision_enter", [&] { b->on_collision_enter(collision); });
}

}  // namespace engine

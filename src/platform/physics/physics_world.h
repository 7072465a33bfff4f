#pragma once
// The physics world on Bullet: one step of the fixed length per fixed step of
// the frame loop, then poses back to the scene objects, then trigger and
// contact reports to the behaviours of both sides.
//
// Components register themselves when enabled and leave when disabled; what
// changed is rebuilt lazily before the next step or query.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/system.h"
#include "platform/core/transform.h"
#include "platform/physics/query_filter.h"
#include "platform/physics/raycast_hit.h"

class btBroadphaseInterface;
class btCollisionDispatcher;
class btCollisionShape;
class btConvexShape;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btPersistentManifold;
class btRigidBody;
class btTransform;
class btVector3;
class btSequentialImpulseConstraintSolver;
struct btDbvtNode;

namespace engine {

class Behaviour;
class Collider;
class GameObject;
class RigidBody;
class WheelCollider;
struct PhysicsEntry;
struct RayEnds;
class StaticGrid;

class PhysicsWorld : public System, public TransformWatcher {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;

    int order() const override { return -100; }
    void fixed_step(float dt) override;
    void frame_update(float dt) override;

    Vec3 gravity() const { return gravity_; }
    void set_gravity(Vec3 g);

    // Nearest collider along the ray within max_distance (metres); nothing
    // when none. The direction need not be normalised; a zero one hits nothing.
    std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float max_distance, QueryFilter filter = {});
    // One ray of a batch: its question and, after the cast, its answer.
    struct Ray {
        Vec3 origin{0};
        Vec3 direction{0, 0, 1};
        float max_distance = 0;  // metres
        std::optional<RaycastHit> hit;
    };
    // Several rays, each answered as the single raycast would answer it; for
    // solids the broadphase is searched once for all of them (a car's three
    // rays ahead, a car's wheels).
    void raycast(std::span<Ray> rays, QueryFilter filter = {});
    // As raycast with a ball of `radius` metres (a camera keeping clear of walls).
    std::optional<RaycastHit> sphere_cast(Vec3 origin, float radius, Vec3 direction, float max_distance,
                                          QueryFilter filter = {});
    // Sweeps a convex shape (turned by `rotation`) from one point to another.
    // hit->distance is the fraction of the way travelled times its length.
    std::optional<RaycastHit> sweep(const btConvexShape& shape, Vec3 from, Vec3 to, Quat rotation,
                                    QueryFilter filter = {});

    long step_count() const { return steps_; }
    // Wall seconds spent in the steps so far (the frame loop's physics share).
    double step_seconds() const { return step_seconds_; }
    int object_count() const;  // collision objects in the Bullet world (its broadphase)
    btDiscreteDynamicsWorld& bullet() { return *dynamics_; }

    // ---- registration, called by the components ----
    void add_body(RigidBody& body);
    void remove_body(RigidBody& body);
    void body_changed(RigidBody& body);  // shape, mass or kind: rebuilt before the next step
    void add_collider(Collider& collider);
    void remove_collider(Collider& collider);
    void collider_changed(Collider& collider);
    void add_wheel(WheelCollider& wheel);
    void remove_wheel(WheelCollider& wheel);
    // Builds whatever changed since the last step.
    void refresh();
    // The same, returning the filter with its `ignore` as it is afterwards (a
    // rebuild replaces it; one removed or stale before is let go).
    QueryFilter refresh_keeping(QueryFilter filter);
    // A static collider's object moved: followed at the next step.
    void transform_moved(Transform& transform) override;

private:
    enum class ReportType { enter, stay, exit, collision };
    struct Overlap;
    struct Contact;
    struct Event;
    struct Motion;
    struct BodyParts;

    void resolve_attachments();
    RigidBody* owner_of(const GameObject& start) const;
    void rebuild_body(RigidBody& body);
    Motion motion_of(const RigidBody& body) const;
    bool buildable(RigidBody& body);
    BodyParts gather_parts(RigidBody& body, PhysicsEntry& e);
    btCollisionShape& make_body_shape(PhysicsEntry& e, const std::vector<btTransform>& locals);
    std::unique_ptr<btRigidBody> make_rigid(RigidBody& body, PhysicsEntry& e, btCollisionShape& shape,
                                            const BodyParts& parts);
    static btVector3 body_inertia(const RigidBody& body, const PhysicsEntry& e, const btCollisionShape& shape);
    static void sweep_when_fast(btRigidBody& rigid, const btCollisionShape& shape);
    static void set_kind(const RigidBody& body, PhysicsEntry& e, btRigidBody& rigid);
    void register_body(RigidBody& body, std::unique_ptr<PhysicsEntry> e, const Motion& motion);
    static void start_poses(PhysicsEntry& entry, RigidBody& body);
    void rebuild_collider(Collider& c);
    void rebuild_colliders();
    void attach(Collider& c);
    void drop_entry(PhysicsEntry* entry);
    std::unique_ptr<PhysicsEntry> new_entry();
    void retire_entry(std::unique_ptr<PhysicsEntry> entry);
    void drop_body_entry(RigidBody& body);
    void drop_collider_entry(Collider& c);
    bool make_shape(Collider& c, bool moving, struct ColliderShape& out);
    void add_to_bullet(PhysicsEntry& e);

    void follow_scene_objects();
    void follow_kinematic(PhysicsEntry& e);
    void follow_moved_dynamic(PhysicsEntry& e);
    void note_resting();
    void tidy_statics();
    void tidy_some_statics();
    void follow_moved_statics();
    bool follow_static(PhysicsEntry& e);
    void unwatch(PhysicsEntry& e);
    void prepare_bodies(float dt);
    void catch_runaways(float dt);
    // Takes a body out of the simulation for good (until it is enabled again), logged once.
    void freeze(RigidBody& body, const std::string& what);
    void step_wheels(float dt);
    void sense_together(std::span<WheelCollider* const> wheels);  // the wheels of one body
    void write_back();
    void place_riding_zones();
    void find_events();
    void read_manifold(btPersistentManifold& m);
    void report_overlaps();
    void keep_current();
    void note_overlap(Collider* a, Collider* b);
    void note_contact(PhysicsEntry* a, PhysicsEntry* b, btPersistentManifold& m, int point);
    void dispatch(std::vector<Event>& events, std::vector<Behaviour*>& scratch);
    void end_overlaps_of(const Collider& c);
    void end_contacts_of(const PhysicsEntry* e);
    void send_trigger(ReportType kind, Collider& self, Collider& other, std::vector<Behaviour*>& scratch);
    void send_collision(const Event& e, bool first_side, std::vector<Behaviour*>& scratch);
    void gather_targets(Collider& c, std::vector<Behaviour*>& out) const;
    void ease_bodies();
    // The leaves of the broadphase's trees that `crosses` lets through, in the
    // order Bullet's ray test meets them, into leaves_. With a box around the
    // query (`solids_within`), those of static zones may be left out.
    template <class Crosses, class Box>
    void gather_leaves(const Crosses& crosses, const Box* solids_within);
    template <class Crosses, class Box>
    bool gather_fixed_solids(const Crosses& crosses, const Box& within);
    static constexpr int kTidyGrowth = 50;     // %: growth of the static set since the last rebuild that asks for one
    static constexpr int kTidyAfterSteps = 3;  // steps from the last addition to the rebuild
    static constexpr size_t kTogether = 8;  // rays set up at once
    void cast_together(std::span<Ray> rays, const QueryFilter& filter);  // kTogether at most, solids only
    std::optional<RaycastHit> cast_alone(const RayEnds& ends, const QueryFilter& filter);
    bool is_entry(const PhysicsEntry* entry) const;
    uint64_t transform_version() const;

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;
    std::unique_ptr<StaticGrid> grid_;  // static solids, for short rays
    Vec3 gravity_{0, -9.81f, 0};

    std::vector<RigidBody*> bodies_;
    std::vector<Collider*> colliders_;
    std::vector<WheelCollider*> wheels_;
    std::vector<std::unique_ptr<PhysicsEntry>> entries_;
    // Dropped entries kept for the next ones built, emptied (a scene's whole
    // set is not kept past its end: only this many).
    std::vector<std::unique_ptr<PhysicsEntry>> spare_entries_;
    static constexpr size_t kSpareEntries = 64;  // entries, about 300 bytes each
    std::vector<btTransform> part_locals_;  // a body's parts about its centre of mass, while it is built
    // Entries that move by themselves (bodies, characters, zones on bodies), in
    // the order of entries_; static ones are looked at only when they move.
    std::vector<PhysicsEntry*> moving_;
    std::vector<PhysicsEntry*> moved_;  // static entries queued by transform_moved
    std::vector<PhysicsEntry*> resting_;  // moving solids that may be in Bullet's tree of fixed objects
    int statics_ = 0;                   // static entries, in the broadphase only
    int retidy_in_ = 0;                 // steps until the broadphase's tree is rebuilt, 0: not due
    int statics_at_tidy_ = 0;           // static entries at the last rebuild (or fewer, after removals)
    int tidy_passes_ = 0;               // leaves of a big tree still to be reinserted, a share a step
    // Colliders added since the last refresh, in the order of colliders_: when
    // nothing else changed, only these are attached and built.
    std::vector<Collider*> fresh_;
    bool dirty_ = false;
    bool rescan_ = false;       // a collider other than the fresh ones may need building
    bool attach_all_ = false;   // bodies came or went: every collider's attachment is looked at
    bool attachments_dirty_ = false;
    bool refreshing_ = false;
    bool stepping_ = false;  // inside fixed_step

    std::vector<Overlap> overlaps_;
    std::vector<Contact> contacts_;
    std::vector<Event> events_;
    std::vector<Behaviour*> targets_;
    std::vector<const btDbvtNode*> walk_;    // the broadphase walk's stack
    std::vector<const btDbvtNode*> leaves_;  // the leaves a ray query met, in Bullet's order
    std::vector<Ray> wheel_rays_;            // one body's wheels' rays, in the order of wheels_
    std::vector<char> wheel_aimed_;
    uint32_t stamp_ = 0;
    uint64_t seen_version_ = 0;
    long steps_ = 0;
    double step_seconds_ = 0;
    int steps_this_frame_ = 0;
    double ease_time_ = 0;  // scaled seconds since the last step, for easing
    float step_length_ = 0.02f;
};

}  // namespace engine

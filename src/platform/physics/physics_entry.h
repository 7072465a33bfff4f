#pragma once
// One collision object of the physics world and what it stands for. Private
// to the physics layer (the world, bodies, colliders and wheels share it).
#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/core/math.h"
#include "platform/physics/collider_shape.h"

namespace engine {

class Collider;
class RigidBody;

// Collision filter groups. Static zones and static geometry never pair.
namespace physics_group {
constexpr int fixed = 1 << 0;         // static solids and terrain
constexpr int dynamic = 1 << 1;
constexpr int kinematic = 1 << 2;     // kinematic bodies and characters
constexpr int zone = 1 << 3;          // triggers that do not move with a body
constexpr int moving_zone = 1 << 4;   // triggers carried by a body
constexpr int solids = fixed | dynamic | kinematic;
constexpr int zones = zone | moving_zone;
constexpr int all = solids | zones;
}  // namespace physics_group

struct PhysicsEntry {
    enum class Kind { fixed, zone, body, character };
    Kind kind = Kind::fixed;
    RigidBody* body = nullptr;       // a body, or the body a zone rides on
    Collider* collider = nullptr;    // the one collider of a fixed object, zone or character
    std::vector<Collider*> parts;    // a body's colliders by compound child index
    std::vector<ColliderShape> shapes;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btCollisionObject> object;  // a btRigidBody for bodies
    int group = 0;
    int mask = 0;
    bool queued = false;  // a static entry whose object moved since the last step
    // A static solid's place in the world's grid of them (see StaticGrid).
    bool gridded = false;
    bool grid_big = false;
    int grid_span[4] = {0, 0, 0, 0};  // first and last column along x and z
    uint64_t grid_query = 0;          // the last query that met it

    // Pose bookkeeping.
    Vec3 followed_position{0};  // world pose last taken from the scene object
    Quat followed_rotation{1, 0, 0, 0};
    Vec3 followed_scale{1};
    Vec3 written_local_position{0};  // local pose last written to a dynamic body's object
    Quat written_local_rotation{1, 0, 0, 0};
    Vec3 previous_position{0};  // physics poses of the last two steps, for easing
    Quat previous_rotation{1, 0, 0, 0};
    Vec3 current_position{0};
    Quat current_rotation{1, 0, 0, 0};
    Vec3 zone_offset{0};        // a zone's pose in its body's object frame
    Quat zone_turn{1, 0, 0, 0};

    // Motion just before the step, for contact reports.
    Vec3 pre_velocity{0};
    Vec3 pre_angular{0};
    Vec3 pre_center{0};
    int grounded_wheels = 0;

    btRigidBody* rigid() const { return kind == Kind::body ? static_cast<btRigidBody*>(object.get()) : nullptr; }
    bool dynamic() const;
    // Static geometry and zones: followed only when their object moves.
    bool stays_put() const { return kind == Kind::fixed || (kind == Kind::zone && !body); }
    Collider* part(int index) const {
        if (kind != Kind::body) return collider;
        if (parts.empty()) return nullptr;
        if (index < 0 || index >= static_cast<int>(parts.size())) return parts.size() == 1 ? parts[0] : nullptr;
        return parts[index];
    }
};

// The entry a collision object stands for (its user pointer).
inline PhysicsEntry* entry_of(const btCollisionObject* o) {
    return o ? static_cast<PhysicsEntry*>(o->getUserPointer()) : nullptr;
}

}  // namespace engine

#pragma once
// A collider: a shape on a scene object. Under a rigid body (on the same
// object or any ancestor, the nearest one wins) its solid shape is part of the
// body; elsewhere it is static and follows its object when game code moves it.
// A trigger reports enter, stay and exit instead of colliding.
#include <cstdint>
#include <string>

#include "platform/core/component.h"
#include "platform/physics/bounds.h"

namespace engine {

class GameObject;
class PhysicsWorld;
class RigidBody;
struct ColliderShape;
struct PhysicsEntry;

class Collider : public Component {
public:
    void describe(Fields& f) override;
    void on_enable() override;
    void on_disable() override;

    bool is_trigger() const { return is_trigger_; }
    void set_trigger(bool on);
    float friction() const { return friction_; }
    void set_friction(float f);        // 0..2, Bullet multiplies the two sides
    float bounciness() const { return bounciness_; }
    void set_bounciness(float b);      // 0..1

    // The rigid body this collider is part of, or null when it is static.
    RigidBody* attached_rigidbody() const;
    // The topmost ancestor of the collider's object: what zones test tags on.
    GameObject& root() const;
    // World-space box around the shape; an empty box at the object when the
    // collider is not in the physics world.
    ShapeBounds bounds() const;
    // False while disabled, and for bad data (logged once).
    bool in_world() const { return entry_ != nullptr; }

    // ---- for the physics world ----
    // The shape at the object's world scale. False with the reason when the
    // data is degenerate; `on_moving_body` asks for a shape that can move.
    virtual bool build_shape(Vec3 world_scale, bool on_moving_body, ColliderShape& out,
                             std::string& why) const = 0;
    // Character controllers keep a collision object of their own even below a body.
    virtual bool stands_alone() const { return false; }
    PhysicsEntry* entry() const { return entry_; }

protected:
    // Call when a field that shapes the collider changed: rebuilt before the next step.
    void shape_changed();
    PhysicsWorld* physics() const { return physics_; }

private:
    friend class PhysicsWorld;
    bool is_trigger_ = false;
    float friction_ = 0.6f;
    float bounciness_ = 0;

    PhysicsWorld* physics_ = nullptr;  // while registered
    PhysicsEntry* entry_ = nullptr;    // the collision object that holds the shape
    int part_ = 0;                     // index inside a body's compound
    RigidBody* owner_ = nullptr;       // resolved attachment
    uint32_t generation_ = 0;          // bumped whenever it leaves the world
    bool dirty_ = false;
    bool reported_ = false;            // bad data logged
};

}  // namespace engine

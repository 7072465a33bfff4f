#pragma once
// A rigid body: the colliders on its object and below it (down to the next
// rigid body) make its shape. A dynamic body writes its pose to the object
// after every physics step; a kinematic one follows the object instead.
#include <cstdint>

#include "platform/core/component.h"

class btRigidBody;

namespace engine {

class PhysicsWorld;
struct PhysicsEntry;

enum class ForceMode {
    force,            // newtons, over the step
    acceleration,     // m/s², over the step, whatever the mass
    impulse,          // newton-seconds, at once
    velocity_change,  // m/s, at once, whatever the mass
};

// Bits of RigidBody::constraints().
enum RigidBodyConstraint : int {
    freeze_none = 0,
    freeze_position_x = 1 << 0,
    freeze_position_y = 1 << 1,
    freeze_position_z = 1 << 2,
    freeze_rotation_x = 1 << 3,
    freeze_rotation_y = 1 << 4,
    freeze_rotation_z = 1 << 5,
    freeze_position = freeze_position_x | freeze_position_y | freeze_position_z,
    freeze_rotation = freeze_rotation_x | freeze_rotation_y | freeze_rotation_z,
    freeze_all = freeze_position | freeze_rotation,
};

class RigidBody : public Component {
    ENGINE_COMPONENT(RigidBody)
public:
    void describe(Fields& f) override;
    void on_enable() override;
    void on_disable() override;

    float mass() const { return mass_; }
    void set_mass(float kg);                  // > 0; anything else leaves the body inert
    float drag() const { return drag_; }
    void set_drag(float per_second);          // 0.. (0 = none); velocity shrinks by 1/(1 + drag·dt) a step
    float angular_drag() const { return angular_drag_; }
    void set_angular_drag(float per_second);  // 0..
    // In the body object's frame, metres. Until set it is the object's origin.
    Vec3 center_of_mass() const { return center_of_mass_; }
    void set_center_of_mass(Vec3 local);
    Vec3 world_center_of_mass() const;
    bool is_kinematic() const { return kinematic_; }
    void set_kinematic(bool on);
    bool use_gravity() const { return use_gravity_; }
    void set_use_gravity(bool on);
    // Eases the object between physics poses in frames that fall between steps.
    bool interpolate() const { return interpolate_; }
    void set_interpolate(bool on) { interpolate_ = on; }
    int constraints() const { return constraints_; }
    void set_constraints(int bits);           // RigidBodyConstraint bits
    // Below both speeds (m/s and rad/s) for two seconds, the body sleeps.
    float sleep_threshold() const { return sleep_threshold_; }
    void set_sleep_threshold(float speed);

    // As content or a scenario last asked for them, kept or not (for the content rules).
    Vec3 asked_velocity() const { return asked_velocity_; }
    Vec3 asked_angular_velocity() const { return asked_angular_; }
    Vec3 velocity() const;                    // m/s, world
    void set_velocity(Vec3 v);
    Vec3 angular_velocity() const;            // rad/s, world
    void set_angular_velocity(Vec3 w);
    Vec3 point_velocity(Vec3 world_point) const;
    // The physics pose of the object (the transform may be eased, see interpolate).
    Vec3 position() const;
    Quat rotation() const;
    // Teleports the body (the same as moving its object).
    void set_position(Vec3 p);
    void set_rotation(Quat q);

    void add_force(Vec3 force, ForceMode mode = ForceMode::force);
    void add_relative_force(Vec3 local_force, ForceMode mode = ForceMode::force);
    void add_force_at_position(Vec3 force, Vec3 world_point, ForceMode mode = ForceMode::force);
    void add_torque(Vec3 torque, ForceMode mode = ForceMode::force);
    void add_relative_torque(Vec3 local_torque, ForceMode mode = ForceMode::force);

    bool is_sleeping() const;
    void sleep();
    void wake_up();

    // In the physics world and moving under physics or game control. False
    // while disabled and for bad data (logged once).
    bool simulated() const;

    // ---- for the physics world and wheels ----
    btRigidBody* bullet_body() const;
    PhysicsEntry* entry() const { return entry_; }

private:
    friend class PhysicsWorld;
    void changed(bool rebuild);
    bool valid_force(Vec3 v, const char* what, float limit) const;  // finite and within limit
    Vec3 to_world(Vec3 local) const;

    float mass_ = 1;
    float drag_ = 0;
    float angular_drag_ = 0.05f;
    Vec3 center_of_mass_{0, 0, 0};
    bool kinematic_ = false;
    bool use_gravity_ = true;
    bool interpolate_ = false;
    int constraints_ = 0;
    float sleep_threshold_ = 0.05f;
    Vec3 pending_velocity_{0, 0, 0};  // set before the body is built
    Vec3 pending_angular_{0, 0, 0};
    Vec3 asked_velocity_{0, 0, 0};
    Vec3 asked_angular_{0, 0, 0};

    PhysicsWorld* physics_ = nullptr;
    PhysicsEntry* entry_ = nullptr;
    btRigidBody* body_ = nullptr;
    bool dirty_ = false;
    bool frozen_ = false;  // ran past the world's limits: out of the simulation until enabled again
    mutable bool reported_ = false;
};

}  // namespace engine

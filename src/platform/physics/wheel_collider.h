#pragma once
// A wheel: a ray-cast suspension and a slip-based tyre, pushing on the rigid
// body above it (the nearest ancestor with one) at the contact point, once
// per physics step. The wheel hangs along its object's down axis and rolls
// along its forward axis, turned by steer_angle about the up axis.
#include <optional>
#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/physics/raycast_hit.h"
#include "platform/physics/wheel_friction_curve.h"
#include "platform/physics/wheel_hit.h"

class btRigidBody;
class btVector3;

namespace engine {

class PhysicsWorld;
class RigidBody;

class WheelCollider : public Component {
    ENGINE_COMPONENT(WheelCollider)
public:
    // Set by scene data or game code at any time; read every physics step.
    float radius = 0.5f;                 // metres, > 0
    float suspension_distance = 0.3f;    // metres of travel below `center`, >= 0
    float spring = 35000;                // N/m, >= 0
    float damper = 4500;                 // N·s/m, >= 0
    float target_position = 0.5f;        // 0 (rest fully extended) .. 1 (fully compressed)
    Vec3 center{0, 0, 0};                // wheel centre at full compression, object frame
    float mass = 20;                     // kg, > 0 (spin inertia = mass·radius²/2)
    WheelFrictionCurve forward_friction{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    WheelFrictionCurve sideways_friction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
    float rolling_resistance = 0.015f;   // share of the load that resists rolling, 0..0.1
    float motor_torque = 0;              // N·m, + drives forward
    float brake_torque = 0;              // N·m, >= 0
    float steer_angle = 0;               // degrees, + turns right
    // Anti-roll bar to the wheel across the axle, on the same body: this wheel
    // pushes up by anti_roll per unit of compression it has more than its
    // partner. Worked out in the step the ground is sensed, so it answers the
    // body as it stands; a bar read a step late feeds the rocking it should stop.
    float anti_roll = 0;                 // N per unit of compression difference (0..1 each), >= 0; 0 no bar
    Ref<WheelCollider> anti_roll_partner;

    void describe(Fields& f) override;
    void on_enable() override;
    void on_disable() override;

    // Revolutions per minute, negative while rolling backwards.
    float rpm() const { return rpm_; }
    float angular_velocity() const { return omega_; }  // rad/s
    bool is_grounded() const { return grounded_; }
    bool get_ground_hit(WheelHit& hit) const;
    // Where the wheel mesh goes: centre and turn (steer and spin).
    void get_world_pose(Vec3& position, Quat& rotation) const;
    // Share of the travel in use, 0 (fully extended) .. 1 (fully compressed).
    float compression() const;
    float load() const { return load_; }  // suspension force, newtons
    RigidBody* attached_rigidbody() const { return owner_; }
    // False without a rigid body above it or with bad data (each logged once).
    bool working() const { return working_; }

    // ---- for the physics world ----
    void drive(float dt, Vec3 gravity);

private:
    friend class PhysicsWorld;
    // The world finds the ground under the wheel in three parts: aim (false:
    // the wheel does not work this step), cast the ray it gives (with the
    // other wheels of the body), then land with the answer.
    bool aim(Vec3& from, Vec3& way, float& reach);
    void land(PhysicsWorld& physics, std::optional<RaycastHit> hit);
    bool check_data();
    bool inputs_changed() const;
    bool find_ground(PhysicsWorld& physics, std::optional<RaycastHit>& hit) const;
    void spin_free(float dt);
    void push(float dt, btRigidBody& body, Vec3 gravity);
    float longitudinal(float dt, float v_long, float share, float gravity_along, bool& locked);
    float lateral(float dt, float v_lat, float v_long, float share, float gravity_across);
    float inertia() const { return 0.5f * mass * radius * radius; }
    float bar_force() const;  // N up on this side from the anti-roll bar, - down
    // N the bottomed-out wheel adds to `spring_load`, `past` metres beyond its travel.
    float bump_stop(float dt, btRigidBody& body, const btVector3& rel, float past, float q_dot, float share,
                    float spring_load) const;

    RigidBody* owner_ = nullptr;
    PhysicsWorld* physics_ = nullptr;
    bool working_ = false;
    bool grounded_ = false;
    bool asleep_ = false;  // the body slept and nothing changed since
    float rpm_ = 0;
    float omega_ = 0;
    float spin_ = 0;       // degrees
    float load_ = 0;
    float travel_ = 0;     // metres below the top, 0..suspension_distance
    float hit_distance_ = 0;
    float spin_before_tyre_ = 0;  // rad/s after motor and brake, before the ground's pull
    WheelHit hit_;
    Vec3 top_{0}, up_{0, 1, 0}, forward_{0, 0, 1};
    float last_motor_ = 0, last_brake_ = 0, last_steer_ = 0;
    std::string reported_;  // the problem logged last
};

}  // namespace engine

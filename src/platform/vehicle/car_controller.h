#pragma once
// The car controller of one vehicle: turns throttle, brake, steering,
// handbrake and gear into torques and steer angles for the wheel colliders
// below it, once per physics step, through an engine, an automatic gearbox
// and the driver aids of its CarSettings. Needs a RigidBody on its object.
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/vehicle/gearbox.h"
#include "platform/vehicle/vehicle_preset.h"

namespace engine {

class CarSettings;
class RigidBody;
class WheelCollider;

class CarController : public Behaviour {
    ENGINE_COMPONENT(CarController)
public:
    // ---- inputs, read once per physics step ----
    float throttle = 0;   // 0..1
    float brake = 0;      // 0..1
    float steering = 0;   // -1 (left) .. 1 (right)
    float handbrake = 0;  // 0..1; more is a full handbrake
    int gear = 1;         // -1 reverse, 0 neutral, +1 drive (gears change by themselves)
    // Reads the "Vertical", "Horizontal" and "Jump" axes itself instead.
    bool read_device_input = false;

    // ---- the vehicle (scene data; a preset fills them all) ----
    float mass = 0;                    // kg given to the rigid body; 0 keeps the body's own
    Vec3 center_of_mass{0, -0.3f, 0};  // body frame, metres
    std::vector<float> torque_curve{300, 360, 380, 360, 300};  // N·m from idle to max rpm
    float idle_rpm = 800, max_rpm = 6000;
    float shift_up_rpm = 5200, shift_down_rpm = 2200;
    std::vector<float> gear_ratios{3.5f, 2.2f, 1.5f, 1.1f, 0.9f};
    float reverse_ratio = 3.5f, final_drive = 3.7f;
    float max_speed = 120;             // km/h forward
    float max_reverse_speed = 25;      // km/h
    float brake_torque = 2500;         // N·m per wheel at full brake
    float brake_bias = 0.6f;           // share on the front axle, 0..1
    float handbrake_torque = 4000;     // N·m per rear wheel
    float steering_lock = 35;          // degrees
    float high_speed_steering = 0.4f;  // share of the lock left at top speed, 0..1
    float steering_rate = 2.5f;        // full locks per second
    float grip = 1;                    // tyre grip multiplier, > 0
    float rear_grip = 1;               // extra multiplier on the rear tyres, > 0
    int drive_axle = 0;                // 0 rear, 1 front, 2 all (see DriveAxle)
    float suspension_spring = 0;       // N/m given to every wheel; 0 keeps the wheels' own
    float suspension_damper = 0;       // N·s/m given to every wheel; 0 keeps the wheels' own
    float anti_roll = 8000;            // N per unit of travel difference across an axle
    float engine_braking = 150;        // N·m at the engine with the throttle shut at max rpm, a third at idle
    float rolling_resistance = 0;      // share of each wheel's load that resists rolling, 0..0.1; 0 keeps the wheels' own
    // Sideways pull (m/s²) that full steering asks for at speed: the lock shrinks
    // as speed grows so that it never asks for more; 0 turns this off.
    float cornering_limit = 0;
    // Aids used when there is no CarSettings on the object.
    bool abs = true, traction_control = true, stability_control = true;

    void describe(Fields& f) override;
    void start() override;
    void fixed_update() override;

    // One-pedal driving, as keyboards and dashboards give it: pedal + forward,
    // - back; against the way it rolls it brakes, and once nearly stopped it
    // drives that way. Sets throttle, brake, gear, steering and handbrake.
    void feed(float pedal, float steer, float hand);

    // Fills every vehicle field from a preset; false (and one log line) for an unknown name.
    bool apply_preset(const std::string& name);
    const std::string& preset() const { return preset_; }

    // ---- what the vehicle does ----
    Vec3 velocity() const;          // m/s, world
    Vec3 angular_velocity() const;  // rad/s, world
    Vec3 forward() const;
    Vec3 right() const;
    float speed() const;            // m/s along forward, negative backwards
    float speed_kmh() const { return speed() * 3.6f; }
    float engine_rpm() const { return engine_rpm_; }
    int current_gear() const { return gearbox_.gear(); }  // -1, 0, 1..n
    const Gearbox& gearbox() const { return gearbox_; }
    float steer_angle() const { return steer_angle_; }    // degrees at the front wheels now
    float steer_limit() const;                            // degrees full steering gives at the current speed
    float wheelbase() const { return wheelbase_; }        // metres
    const std::vector<WheelCollider*>& wheels() const { return wheels_; }
    RigidBody* body() const;
    bool ready() const { return ready_; }

private:
    struct WheelPlace {
        bool front = false, rear = false, left = false;
        float base_forward = 1, base_sideways = 1;  // the wheel's own stiffness
        float traction = 1, anti_lock = 1;          // aid factors, 0..1
    };
    bool prepare();
    void apply_vehicle();
    void read_axes();
    // `v` is speed() at the start of the step.
    void steer(float dt, float v);
    void drive(float dt, float v);
    void fit_anti_roll_bars();  // pairs the wheels across each axle and gives them the bar
    float steer_limit_at(float v) const;
    float engine_torque(float rpm) const;
    DriveAxle driven_axle() const;  // the scene's, or the one CarSettings picks
    static bool driven(const WheelPlace& p, DriveAxle axle);

    std::string preset_;
    Ref<RigidBody> body_;
    Ref<CarSettings> settings_;
    std::vector<WheelCollider*> wheels_;
    std::vector<Ref<WheelCollider>> wheel_refs_;  // to notice wheels that went away
    std::vector<WheelPlace> places_;
    Gearbox gearbox_;
    float engine_rpm_ = 0;
    float steer_angle_ = 0;
    float wheelbase_ = 2.5f;
    bool ready_ = false;
    bool reported_ = false;
    bool applied_ = false;
};

}  // namespace engine

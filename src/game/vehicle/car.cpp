/*
 * Turns three input axes into motor torque, brake torque and steering angle on four wheel
 * colliders, then turns the wheel meshes to match. start() caches the rigid body and only warns
 * about missing parts; update() does the rest each frame and skips whatever is absent. Both lists
 * share one order, front pair first, and the loops depend on it.
 */
#include "game/vehicle/car.h"

#include "platform/core/class_registry.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/wheel_collider.h"

ENGINE_REGISTER(Car);

namespace {
constexpr float kTorquePerPower = 115;  // scales enginePower x frame time to N·m
constexpr float kBrakePerKg = 0.1f;     // brake torque per kg of the body, N·m
}  // namespace

void Car::describe(engine::Fields& f) {
    Behaviour::describe(f);
    f.field("wheelColliders", wheelColliders);
    f.field("wheels", wheels);
    f.field("enginePower", enginePower);
    f.field("power", power);
    f.field("brake", brake);
    f.field("steer", steer);
    f.field("maxSteer", maxSteer);
}

// Null for an index past the list, an empty entry or an object without a collider, so callers test
// the result and a car with fewer wheels still runs.
engine::WheelCollider* Car::collider(size_t i) const {
    if (i >= wheelColliders.size() || !wheelColliders[i]) return nullptr;
    return wheelColliders[i]->get_component<engine::WheelCollider>();
}

void Car::start() {
    body_ = game_object().get_component<engine::RigidBody>();
    if (!body_) engine::Log::warning("Car: '" + game_object().name() + "' has no rigid body");
    else body_->set_center_of_mass({0, 2, 0});
    size_t found = 0;
    for (size_t i = 0; i < 4; ++i) found += collider(i) != nullptr;
    if (found < 4) engine::Log::warning("Car: " + std::to_string(found) + " of 4 wheel colliders found");
}

void Car::update() {
    const float dt = world().time().delta_time;
    const engine::Input& input = world().input();
    // Replaces the value set in start(). A centre of mass below the origin makes the body harder
    // to tip over.
    if (body_) body_->set_center_of_mass({0, -1, 0});
    // Full throttle with enginePower 150 and a 0.02 s frame gives 150 * 0.02 * 115 = 345 N·m.
    power = input.get_axis("Vertical") * enginePower * dt * kTorquePerPower;
    steer = input.get_axis("Horizontal") * maxSteer;
    // All or nothing: a 1000 kg body gets 100 N·m once the axis passes 0.5. Without a body there
    // is no mass to scale by, so no braking.
    brake = input.get_axis("Jump") > 0.5f && body_ ? kBrakePerKg * body_->mass() : 0;

    for (size_t i = 0; i < 2; ++i)
        if (auto* w = collider(i)) w->steer_angle = steer;
    for (size_t i = 0; i < 4; ++i) {
        auto* w = collider(i);
        if (!w) continue;
        w->brake_torque = brake;
        // Only the rear pair is driven, and braking cuts the motor so the two torques do not work
        // against each other.
        if (i >= 2) w->motor_torque = brake > 0 ? 0 : power;
    }
    for (size_t i = 0; i < 4 && i < wheels.size(); ++i) {
        auto* w = collider(i);
        if (!w || !wheels[i]) continue;
        engine::Transform& t = wheels[i]->transform();
        if (i < 2) t.set_local_euler_angles({0, w->steer_angle, 0});
        // One turn per minute is 360 / 60 = 6 degrees per second, so 100 rpm over 0.02 s rolls the
        // mesh 12 degrees.
        t.rotate_axis({1, 0, 0}, w->rpm() * 6 * dt);
    }
}

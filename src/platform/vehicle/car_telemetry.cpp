/*
 * Copies a car's speed, engine, input and wheel figures into plain fields every physics step, so a
 * reader need not touch the car.
 */
#include "platform/vehicle/car_telemetry.h"

#include "platform/core/class_registry.h"
#include "platform/physics/wheel_collider.h"
#include "platform/vehicle/car_controller.h"

namespace engine {

ENGINE_REGISTER(CarTelemetry);

void CarTelemetry::describe(Fields& f) {
    Behaviour::describe(f);
    f.field("target", target);
    f.field("display", display);
    f.field("curve_display", curve_display);
    f.method("toggle_display", &CarTelemetry::toggle_display);
    f.method("toggle_curve_display", &CarTelemetry::toggle_curve_display);
}

void CarTelemetry::fixed_update() {
    const CarController* car = target.get();
    // Without a target the last readings stay as they were.
    if (!car) return;
    speed_kmh = car->speed_kmh();
    engine_rpm = car->engine_rpm();
    gear = car->current_gear();
    throttle = car->throttle;
    brake = car->brake;
    steering = car->steering;
    const auto& list = car->wheels();
    // Entry i always matches wheel i of the car, also after its wheel list has changed length.
    wheels.resize(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        const WheelCollider& w = *list[i];
        WheelHit hit;
        WheelReading& r = wheels[i];
        r.grounded = w.get_ground_hit(hit);
        r.rpm = w.rpm();
        // Slip needs a ground contact, so a wheel in the air reads zero.
        r.forward_slip = r.grounded ? hit.forward_slip : 0;
        r.sideways_slip = r.grounded ? hit.sideways_slip : 0;
        r.load = w.load();
        r.compression = w.compression();
    }
}

}  // namespace engine

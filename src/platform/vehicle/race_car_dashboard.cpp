/*
 * Turns the held button flags into pedal, steering and handbrake values each frame, lets the
 * keyboard axes override them, and feeds the result to the car. The down and up methods just flip
 * flags, so a press reaches the car at the next update().
 */
#include "platform/vehicle/race_car_dashboard.h"

#include <algorithm>

#include "platform/core/class_registry.h"
#include "platform/core/world.h"
#include "platform/vehicle/car_controller.h"

namespace engine {

ENGINE_REGISTER(RaceCarDashboard);

void RaceCarDashboard::describe(Fields& f) {
    Behaviour::describe(f);
    f.field("car_controller", car_controller);
    f.field("use_keyboard", use_keyboard);
    f.method("accelerate_down", &RaceCarDashboard::accelerate_down);
    f.method("accelerate_up", &RaceCarDashboard::accelerate_up);
    f.method("reverse_down", &RaceCarDashboard::reverse_down);
    f.method("reverse_up", &RaceCarDashboard::reverse_up);
    f.method("steer_left_down", &RaceCarDashboard::steer_left_down);
    f.method("steer_left_up", &RaceCarDashboard::steer_left_up);
    f.method("steer_right_down", &RaceCarDashboard::steer_right_down);
    f.method("steer_right_up", &RaceCarDashboard::steer_right_up);
    f.method("handbrake_down", &RaceCarDashboard::handbrake_down);
    f.method("handbrake_up", &RaceCarDashboard::handbrake_up);
}

void RaceCarDashboard::update() {
    CarController* car = car_controller.get();
    if (!car) return;
    // Opposite buttons held together cancel out to 0.
    float pedal = (accelerate_held ? 1.0f : 0.0f) - (reverse_held ? 1.0f : 0.0f);
    float steer = (right_held ? 1.0f : 0.0f) - (left_held ? 1.0f : 0.0f);
    float hand = handbrake_held ? 1.0f : 0.0f;
    if (use_keyboard) {
        Input& in = world().input();
        // An axis away from 0 replaces the buttons' value, while an axis at 0 leaves it alone, so
        // an idle keyboard does not release a held pedal.
        if (const float v = in.get_axis("Vertical"); v != 0) pedal = v;
        if (const float h = in.get_axis("Horizontal"); h != 0) steer = h;
        hand = std::max(hand, in.get_axis("Jump"));
    }
    car->read_device_input = false;
    car->feed(pedal, steer, hand);
}

}  // namespace engine

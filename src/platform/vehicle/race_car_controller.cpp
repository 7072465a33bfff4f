/*
 * Each physics step compares the global preset with the one last applied, and rewrites the car's
 * grip, steering lock and stability control when they differ or nothing has been applied yet. Hard
 * hits of the player's car are counted and handed to the process-wide listener.
 */
#include "platform/vehicle/race_car_controller.h"

#include <cmath>

#include "platform/core/class_registry.h"
#include "platform/core/game_object.h"
#include "platform/physics/collision.h"
#include "platform/vehicle/car_controller.h"

namespace engine {

ENGINE_REGISTER(RaceCarController);

namespace {
RaceCarController::CrashListener& listener() {
    static RaceCarController::CrashListener l;
    return l;
}
}  // namespace

void RaceCarController::set_crash_listener(CrashListener l) { listener() = std::move(l); }

void RaceCarController::describe(Fields& f) {
    Behaviour::describe(f);
    f.field("is_player", is_player);
    f.field("crash_speed", crash_speed);
}

CarController* RaceCarController::car() const {
    if (!car_) car_ = game_object().get_component<CarController>();
    return car_.get();
}

void RaceCarController::apply(RacePreset p, CarController& c) {
    // The car's own values are saved once, before the first overwrite, so switching presets does
    // not pile up: an own grip of 1 gives 1.05 for racing and 0.62 for drift, however often they
    // alternate.
    if (!has_applied_) {
        own_rear_grip_ = c.rear_grip;
        own_steering_lock_ = c.steering_lock;
        own_stability_ = c.stability_control;
    }
    const RaceCarSettings& s = RaceCarSettings::global();
    const bool drift = p == RacePreset::drift;
    c.rear_grip = own_rear_grip_ * (drift ? s.drift_rear_grip : s.racing_rear_grip);
    c.steering_lock = drift ? s.drift_steering_lock : own_steering_lock_;
    c.stability_control = drift ? false : own_stability_;
    applied_ = p;
    has_applied_ = true;
}

void RaceCarController::fixed_update() {
    CarController* c = car();
    if (!c) return;
    const RacePreset p = RaceCarSettings::global().preset();
    if (!has_applied_ || p != applied_) apply(p, *c);
}

void RaceCarController::on_collision_enter(Collision& collision) {
    if (!is_player) return;
    // Landing on the road is not a crash; running into things is.
    if (collision.normal().y > 0.7f) return;
    // Only speed along the contact normal counts: scraping a wall at 20 m/s while moving into it
    // at 2 m/s closes at 2, under the default limit of 6.
    const float closing = std::abs(glm::dot(collision.relative_velocity(), collision.normal()));
    if (!(closing >= crash_speed)) return;
    ++crashes_;
    if (listener()) listener()(*this, collision);
}

}  // namespace engine

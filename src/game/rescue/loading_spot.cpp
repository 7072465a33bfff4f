/*
 * Moves through two one-way flags: loading is set when a vehicle rests in the zone, and loaded
 * when the trolley's object is no longer active. The trigger callback does the first step and
 * update polls for the second. Each flag also stops its own step from running twice.
 */
#include "game/rescue/loading_spot.h"

#include <cmath>

#include "game/rescue/rescue_zone.h"
#include "game/snow/look_at_target.h"
#include "game/state/scene_helpers.h"
#include "platform/core/class_registry.h"
#include "platform/core/world.h"
#include "platform/vehicle/car_controller.h"

ENGINE_REGISTER(LoadingSpot);

void LoadingSpot::describe(engine::Fields& f) {
    Behaviour::describe(f);
    f.field("trolley", trolley);
    f.field("marker", marker);
    f.field("stop_speed", stop_speed);
    f.field("next_goal", next_goal);
    f.field("arrow", arrow);
    f.field("loading", loading);
    f.field("loaded", loaded);
}

void LoadingSpot::on_trigger_stay(engine::Collider& other) {
    if (loading || !rescue_zone::root_tagged(other, "bus")) return;
    auto* car = rescue_zone::root_of(other).get_component<engine::CarController>();
    // The absolute value makes reversing count as motion: with stop_speed at 1, a speed of -3
    // returns here, while exactly 1 passes. As this is a stay callback, the test repeats until the
    // vehicle has slowed down.
    if (!car || std::abs(car->speed()) > stop_speed) return;
    loading = true;
    // Inputs are frozen as they are now: full brake, no throttle.
    car->throttle = 0;
    car->brake = 1;
    car->handbrake = 1;
    if (engine::GameObject* car_main = scene_helpers::find_named(world(), "CarMain", *this))
        world().send_message(*car_main, "ReachedStop");
    if (marker) marker->set_active(false);
    trolley->set_enabled(true);
}

void LoadingSpot::update() {
    if (!loading || loaded || trolley->game_object().active_in_hierarchy()) return;
    loaded = true;
    if (engine::GameObject* car_main = scene_helpers::find_named(world(), "CarMain", *this))
        world().send_message(*car_main, "EnableControls");
    // The controls are given back before this test, so a spot without a next goal still releases
    // the vehicle.
    if (!next_goal) return;
    next_goal->set_active(true);
    if (auto* look = arrow ? arrow->get_component<LookAtTarget>() : nullptr) look->Target = next_goal.get();
}

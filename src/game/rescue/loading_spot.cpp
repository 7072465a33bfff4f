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
    f.field("hint", hint);
    f.field("near_distance", near_distance);
    f.field("near_text", near_text);
    f.field("on_text", on_text);
    f.field("short_text", short_text);
    f.field("loading_text", loading_text);
    f.field("loading", loading);
    f.field("loaded", loaded);
}

void LoadingSpot::start() {
    if (!hint) hint = world().find_any("Stop Hint");
}

void LoadingSpot::on_trigger_stay(engine::Collider& other) {
    if (loading || !rescue_zone::root_tagged(other, "bus")) return;
    auto* car = rescue_zone::root_of(other).get_component<engine::CarController>();
    if (!car) return;
    on_spot_at_ = world().time().time;
    if (!at_rest(*car)) return;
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
    if (!loading) {
        show_hint(approach_hint());
        return;
    }
    show_hint(loaded ? nullptr : &loading_text);
    if (loaded || trolley->game_object().active_in_hierarchy()) return;
    show_hint(nullptr);
    loaded = true;
    if (engine::GameObject* car_main = scene_helpers::find_named(world(), "CarMain", *this))
        world().send_message(*car_main, "EnableControls");
    if (!next_goal) return;
    next_goal->set_active(true);
    if (auto* look = arrow ? arrow->get_component<LookAtTarget>() : nullptr) look->Target = next_goal.get();
}

void LoadingSpot::show_hint(const std::string* text) {
    if (text == shown_ || !hint) return;
    shown_ = text;
    scene_helpers::show_line(*hint, text);
}

// Before loading: on the spot, stop; at rest beside it, creep on; near it, slow down.
const std::string* LoadingSpot::approach_hint() const {
    // Seen on the spot in the last physics step or two.
    if (on_spot_at_ >= 0 && world().time().time - on_spot_at_ < 0.05) return &on_text;
    const engine::CarController* car = vehicle_near();
    if (!car) return nullptr;
    return at_rest(*car) ? &short_text : &near_text;
}

// However it moves: a vehicle reversing or sliding sideways onto the spot
// is not at rest, whatever its forward speed says.
bool LoadingSpot::at_rest(const engine::CarController& car) const {
    return glm::length(car.velocity()) < stop_speed;
}

const engine::CarController* LoadingSpot::vehicle_near() const {
    return scene_helpers::nearest_vehicle(world(), transform().position(), near_distance);
}

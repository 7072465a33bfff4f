/*
 * Tracks whether the plow is in the zone and turns driving there into progress. Trigger events set
 * the flag, the arrow, the trail and the sound; a routine running once a second reads the flag and
 * wheel speed, grows the bar and finally completes the level. EnableParking reads the same flag to
 * leave its spray alone while plowing goes on.
 */
#include "game/snow/trigger_for_trail.h"

#include "game/snow/trail.h"
#include "game/state/gameplay_script.h"
#include "game/state/scene_helpers.h"
#include "platform/core/class_registry.h"
#include "platform/core/scene_manager.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"

ENGINE_REGISTER(TriggerForTrail);

namespace {
// With a step of 10, a bar at 190 still grows to 200, and the following tick completes the level.
constexpr float kFullBar = 190;  // past this, the next productive tick completes the level

bool is_plow(engine::Collider& other) { return other.root().compare_tag("bus"); }
}  // namespace

// In a scene not listed here the spray still works, but the bar neither grows nor completes the
// level.
std::optional<float> TriggerForTrail::step_for(std::string_view scene) {
    if (scene == "Level01" || scene == "Level02") return 10;
    if (scene == "Level03" || scene == "Level12") return 5;
    if (scene == "Level05") return 2;
    if (scene == "Level06" || scene == "Level08" || scene == "Level15" || scene == "Level18") return 3;
    return std::nullopt;
}

void TriggerForTrail::describe(engine::Fields& f) {
    Behaviour::describe(f);
    f.field("Trailender", Trailender);
    f.field("Trail_script", Trail_script);
    f.field("trigger", trigger);
    f.field("task_bar", task_bar);
    f.field("Wheel", Wheel);
    f.field("GameplayScript", GameplayScript);
    f.field("gp_script", gp_script);
    f.field("Snow_particles", Snow_particles);
    f.field("Arrow", Arrow);
    f.routine("Snow_bar", &TriggerForTrail::Snow_bar);
}

void TriggerForTrail::start() {
    Trail_script = Trailender ? Trailender->get_component<Trail>() : nullptr;
    gp_script = GameplayScript ? GameplayScript->get_component<GamePlay_Script>() : nullptr;
    start_routine("Snow_bar");
}

// Both enter and stay come here, so the state is set again while the plow remains; only entering
// plays the sound. Arrow and Trail_script must be set.
void TriggerForTrail::inside(bool entering) {
    if (entering) scene_helpers::play_named_sound(world(), "Plowvan", this);
    Arrow->set_active(false);
    Trail_script->set_enabled(true);
    trigger = true;
}

void TriggerForTrail::on_trigger_enter(engine::Collider& other) {
    if (is_plow(other)) inside(true);
}

void TriggerForTrail::on_trigger_stay(engine::Collider& other) {
    if (is_plow(other)) inside(false);
}

void TriggerForTrail::on_trigger_exit(engine::Collider& other) {
    if (!is_plow(other)) return;
    if (engine::GameObject* sound = scene_helpers::find_named(world(), "Plowvan", *this))
        world().send_message(*sound, "Stop");
    Arrow->set_active(true);
    Trail_script->set_enabled(false);
    trigger = false;
}

engine::Routine TriggerForTrail::Snow_bar() {
    co_await engine::wait_seconds(1);
    tick();
    // Starts itself again by name, which keeps the ticks going for as long as the routine can run.
    start_routine("Snow_bar");
}

void TriggerForTrail::tick() {
    // Progress needs the wheel turning forward at more than 1 rpm; standing still or a negative
    // rpm adds nothing and hides the spray below. At exactly 1 the spray keeps its state.
    if (trigger && Wheel->rpm() > 1) {
        Snow_particles->set_active(true);
        if (const auto step = step_for(world().scenes().active_name())) {
            engine::Transform& bar = task_bar->transform();
            engine::Vec3 s = bar.local_scale();
            if (s.x <= kFullBar) bar.set_local_scale({s.x + *step, s.y, s.z});
            else gp_script->level_complete_dailoug();
        }
    }
    if (!trigger || Wheel->rpm() < 1) Snow_particles->set_active(false);
}

/*
 * Each frame turns the nearness of a tagged vehicle into showing or hiding one HUD line, and
 * touches that line only when the answer changes.
 */
#include "game/ui/approach_hint.h"

#include "game/state/scene_helpers.h"
#include "platform/core/class_registry.h"
#include "platform/core/world.h"

ENGINE_REGISTER(ApproachHint);

void ApproachHint::describe(engine::Fields& f) {
    Behaviour::describe(f);
    f.field("hint", hint);
    f.field("near_distance", near_distance);
    f.field("vehicle_tag", vehicle_tag);
    f.field("text", text);
    f.field("done_when_active", done_when_active);
}

void ApproachHint::start() {
    if (!hint) hint = world().find_any("Stop Hint");
}

void ApproachHint::update() {
    // Latched: the hint stays away even if that object is hidden again later.
    if (done_when_active && done_when_active->active_in_hierarchy()) done_ = true;
    show(!done_ && vehicle_near());
}

// No update follows once this object is inactive, so the line would otherwise stay on the screen.
void ApproachHint::on_disable() { show(false); }

void ApproachHint::show(bool on) {
    if (on == shown_ || !hint) return;
    shown_ = on;
    scene_helpers::show_line(*hint, on ? &text : nullptr);
}

bool ApproachHint::vehicle_near() const {
    return scene_helpers::nearest_vehicle(world(), transform().position(), near_distance, vehicle_tag) != nullptr;
}

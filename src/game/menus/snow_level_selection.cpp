/*
 * Draws the level buttons and answers their taps from one number, open_levels, read from the
 * stored progress in start(). Locks, labels and select_level() all test it through is_open(), so
 * what a button shows and what it does agree. A tap either loads the level's scene or shows the
 * locked panel, which a named routine hides again.
 */
#include "game/menus/snow_level_selection.h"

#include "game/state/level_progress.h"
#include "game/state/scene_helpers.h"
#include "platform/core/class_registry.h"
#include "platform/core/scene_manager.h"
#include "platform/core/world.h"

ENGINE_REGISTER(SnowLevelSelection);

void SnowLevelSelection::describe(engine::Fields& f) {
    Behaviour::describe(f);
    f.field("level_buttons", level_buttons);
    f.field("locked_message", locked_message);
    f.field("locked_message_seconds", locked_message_seconds);
    f.field("open_levels", open_levels);
    f.method("select_level", &SnowLevelSelection::select_level);
    f.method("back", &SnowLevelSelection::back);
}

void SnowLevelSelection::start() {
    world().set_time_scale(1);
    open_levels = level_progress::levels_of(world()).highest_open_level(world().settings());
    for (size_t i = 0; i < level_buttons.size(); ++i) {
        engine::GameObject* button = level_buttons[i].get();
        // An empty slot still uses up its number: with slot 1 empty, slot 2 is still level 3.
        if (!button) continue;
        const int number = static_cast<int>(i) + 1;
        // With open_levels at 3, button 3 loses its lock and shows "3"; button 4 keeps its lock
        // and a blank label.
        if (engine::GameObject* lock = button->find_child("Lock")) lock->set_active(!is_open(number));
        if (engine::GameObject* label = button->find_child("Label"))
            scene_helpers::set_text(*label, is_open(number) ? std::to_string(number) : "");
    }
    if (locked_message) locked_message->set_active(false);
}

void SnowLevelSelection::select_level(int number) {
    scene_helpers::play_named_sound(world(), "Button", this);
    // Comes before the lock test, so a number outside the table gets the click sound but no locked
    // message.
    if (number < 1 || number > level_progress::levels_of(world()).count()) return;
    if (!is_open(number)) {
        show_locked_message(number);
        return;
    }
    world().scenes().load(level_progress::level_scene(number));
}

void SnowLevelSelection::show_locked_message(int number) {
    // Emitted before the panel check, so it goes out even when no panel is set.
    world().emit("locked", level_progress::level_scene(number));
    if (!locked_message) return;
    locked_message->set_active(true);
    const std::string text = "Level " + std::to_string(number) + " is locked. Complete Level " +
                             std::to_string(number - 1) + " to open it.";
    // The first text widget in the panel says why.
    scene_helpers::find_in_tree(*locked_message, [&](engine::GameObject& o) { return scene_helpers::set_text(o, text); });
    // Restarts the countdown: without this, a second tap 1.5 s into a 2 s message would see it
    // vanish after 0.5 s.
    stop_routine("hide_locked_message_later");
    start_routine(hide_locked_message_later(), "hide_locked_message_later");
}

// Needs locked_message set; show_locked_message() checks that before starting it.
engine::Routine SnowLevelSelection::hide_locked_message_later() {
    co_await engine::wait_seconds(locked_message_seconds);
    locked_message->set_active(false);
}

void SnowLevelSelection::back() {
    scene_helpers::play_named_sound(world(), "Button", this);
    world().scenes().load("MainMenu");
}

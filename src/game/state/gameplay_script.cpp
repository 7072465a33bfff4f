/*
 * Runs a level from loading to result by switching scene panels, the play buttons and the world's
 * time scale. awake starts the loading routine, which ends by opening the objective; confirming
 * that brings the play buttons back after a short wait. Pause and result calls silence the in-play
 * sound, hide the buttons, nearly stop the clock and open their panel, so the way out of a panel
 * has to get the clock running again. The first result closes the level to any other through one
 * shared flag.
 */
#include "game/state/gameplay_script.h"

#include "game/state/level_progress.h"
#include "game/state/scene_helpers.h"
#include "game/ui/spritesheet_animation.h"
#include "platform/core/class_registry.h"
#include "platform/core/scene_manager.h"
#include "platform/core/world.h"

using engine::Routine;

ENGINE_REGISTER(GamePlay_Script);

namespace {
// At this scale a wait of 0.5 game seconds would last 5,000,000 real seconds, so a routine waiting
// on game time in effect stops until the scale is back at 1.
constexpr float kFrozenClock = 1e-7f;  // pauses and results: waits and physics stand still, the GUI runs
}

void GamePlay_Script::describe(engine::Fields& f) {
    Behaviour::describe(f);
    f.field("objective_dailoug", objective_dailoug);
    f.field("gp_1", gp_1);
    f.field("gp_2", gp_2);
    f.field("gp_3", gp_3);
    f.field("main_camera", main_camera);
    f.field("second_camera", second_camera);
    f.field("third_camera", third_camera);
    f.field("loading_screen", loading_screen);
    f.field("pause_dailoug", pause_dailoug);
    f.field("level_fail", level_fail);
    f.field("level_complete", level_complete);
    f.field("GP_sound", GP_sound);
    f.field("level_complete_or_fail_event", level_complete_or_fail_event);
    f.field("random_loading_number", random_loading_number);
    f.field("length_loading_game_object", length_loading_game_object);
    f.field("test_fail", test_fail);
    f.field("test_complete", test_complete);
    f.method("level_complete_dailoug", &GamePlay_Script::level_complete_dailoug);
    f.method("level_fail_dailoug", &GamePlay_Script::level_fail_dailoug);
    f.method("Ok_dailoug_pressed", &GamePlay_Script::Ok_dailoug_pressed);
    f.method("pause_game_play", &GamePlay_Script::pause_game_play);
    f.method("resume_game_play", &GamePlay_Script::resume_game_play);
    f.method("restart_game_play", &GamePlay_Script::restart_game_play);
    f.method("home", &GamePlay_Script::home);
    f.method("next_button_pressed", &GamePlay_Script::next_button_pressed);
    f.method("change_camera_prespective", &GamePlay_Script::change_camera_prespective);
    f.method("display_objective_dailoug", &GamePlay_Script::display_objective_dailoug);
    f.method("objective_text", &GamePlay_Script::objective_text);
    f.method("hide_all_game_play_buttons", &GamePlay_Script::hide_all_game_play_buttons);
    f.method("show_all_game_play_buttons", &GamePlay_Script::show_all_game_play_buttons);
    f.method("showAds", &GamePlay_Script::showAds);
    // start_routine is called with these same strings, so a routine renamed here has to be renamed
    // at its call too.
    f.routine("loadingScreen", &GamePlay_Script::loadingScreen);
    f.routine("disable_game_play_buttons_on_start", &GamePlay_Script::disable_game_play_buttons_on_start);
    f.routine("destory_all_type_of_banners", &GamePlay_Script::destory_all_type_of_banners);
}

void GamePlay_Script::awake() {
    random_loading_number = world().random().range(1, 3);
    length_loading_game_object = loading_screen ? static_cast<int>(loading_screen->child_count()) : 0;
    // next_button_pressed loads the next level without touching the scale, so it is put back here,
    // before the loading routine begins its waits.
    world().set_time_scale(1);
    GP_sound = scene_helpers::find_named(world(), "GP", *this);
    start_routine("loadingScreen");
}

void GamePlay_Script::update() {
    if (world().input().back_pressed()) back_key();
    // Each test flag is cleared before it is acted on, so one setting asks for one result. With
    // both set in the same frame, fail goes first and the complete call then finds the result
    // already taken.
    if (test_fail) {
        test_fail = false;
        level_fail_dailoug();
    }
    if (test_complete) {
        test_complete = false;
        level_complete_dailoug();
    }
}

// Children light up one by one and go dark together at the end of a pass: 2 passes over 4 children
// take 2 * 4 * 0.2 = 1.6 game seconds. With no children nothing is waited for and the objective
// opens at once. The child count dates from awake, so children must not be removed meanwhile.
Routine GamePlay_Script::loadingScreen() {
    hide_all_game_play_buttons();
    loading_screen->set_active(true);
    for (int pass = 0; pass < random_loading_number; ++pass) {
        for (int i = 0; i < length_loading_game_object; ++i) {
            loading_screen->child(static_cast<size_t>(i)).set_active(true);
            co_await engine::wait_seconds(0.2);
        }
        for (int i = 0; i < length_loading_game_object; ++i)
            loading_screen->child(static_cast<size_t>(i)).set_active(false);
    }
    loading_screen->set_active(false);
    display_objective_dailoug();
}

void GamePlay_Script::display_objective_dailoug() {
    objective_dailoug->set_active(true);
    objective_text();
}

void GamePlay_Script::objective_text() {
    const auto text = level_progress::levels_of(world()).objective_text(world().scenes().active_name());
    // A scene outside the level table keeps the text its panel already has; the widget is looked
    // for only when there is a text to put in it.
    if (!text) return;
    engine::GameObject& panel = *objective_dailoug;
    if (panel.child_count() == 0 || panel.child(0).child_count() == 0) {
        throw std::runtime_error("the objective panel has no text widget (first child of its first child)");
    }
    scene_helpers::set_text(panel.child(0).child(0), *text);
}

void GamePlay_Script::Ok_dailoug_pressed() {
    click_sound();
    objective_dailoug->set_active(false);
    start_routine("disable_game_play_buttons_on_start", 0.5f);
}

// Despite its name this ends the time without buttons: they have been hidden since loadingScreen
// and come back after disable_time game seconds. Until then gp_1 is inactive, which
// on_application_pause relies on.
Routine GamePlay_Script::disable_game_play_buttons_on_start(float disable_time) {
    co_await engine::wait_seconds(disable_time);
    show_all_game_play_buttons();
}

// The back key pauses; on a desktop, Escape on the pause panel resumes, as
// desktop players expect (a phone's back key keeps pausing).
void GamePlay_Script::back_key() {
    const bool desktop = world().device().platform() == engine::Platform::other;
    // Pausing on an already open pause panel sets the same states again, so the phone's back key
    // changes nothing there beyond another click sound.
    if (desktop && pause_dailoug && pause_dailoug->active_self()) resume_game_play();
    else pause_game_play();
}

void GamePlay_Script::pause_game_play() {
    click_sound();
    open_pause_panel();
}

// A call or the home button in the middle of a level: the player comes back
// to the pause panel, not to a plow that drove on unattended.
void GamePlay_Script::on_application_pause(bool paused) {
    // Only the call for going away acts; on coming back the panel stays until the player resumes.
    // After a result the clock is already frozen and the result panel must stay the only one.
    if (!paused || level_complete_or_fail_event) return;
    if (!gp_1 || !gp_1->active_self()) return;  // the objective or a panel is up: nothing runs
    open_pause_panel();
}

// Kept apart from pause_game_play so that an interruption by the system opens the panel without a
// click sound. resume_game_play reverses each of the four changes made here, so a new one needs
// its opposite there.
void GamePlay_Script::open_pause_panel() {
    set_gp_sound(false);
    hide_all_game_play_buttons();
    world().set_time_scale(kFrozenClock);
    pause_dailoug->set_active(true);
}

void GamePlay_Script::resume_game_play() {
    click_sound();
    set_gp_sound(true);
    show_all_game_play_buttons();
    world().set_time_scale(1);
    pause_dailoug->set_active(false);
}

void GamePlay_Script::restart_game_play() {
    click_sound();
    world().set_time_scale(1);
    // Loading the active scene by its own name starts the level over, loading animation and
    // objective included.
    world().scenes().load(world().scenes().active_name());
}

void GamePlay_Script::home() {
    click_sound();
    world().set_time_scale(1);
    world().scenes().load("MainMenu");
}

void GamePlay_Script::next_button_pressed() {
    click_sound();
    const level_progress::LevelTable& levels = level_progress::levels_of(world());
    // With 19 levels, Level03 gives 3 and loads Level04, while Level19 leads to the main menu. A
    // scene outside the table gives no number and the button only clicks.
    const auto n = levels.level_number(world().scenes().active_name());
    if (!n) return;
    if (*n < levels.count()) world().scenes().load(level_progress::level_scene(*n + 1));
    else world().scenes().load("MainMenu");
}

void GamePlay_Script::level_complete_dailoug() {
    if (level_complete_or_fail_event) return;
    // Taken before any other step: both result methods test this flag, so a fail arriving after
    // completion, or the reverse, is dropped.
    level_complete_or_fail_event = true;
    world().emit("result", "complete " + world().scenes().active_name());
    // Progress is stored before the panel opens, so it does not depend on which button the player
    // picks there. Replaying an earlier level leaves it unchanged.
    level_progress::levels_of(world()).advance_unlock_chain(world().settings(), world().scenes().active_name());
    set_gp_sound(false);
    world().device().vibrate();
    scene_helpers::play_named_sound(world(), "Level_complete", this);
    hide_all_game_play_buttons();
    world().set_time_scale(kFrozenClock);
    level_complete->set_active(true);
}

// Same course as level_complete_dailoug except for the unlock chain, which a failed level does not
// move.
void GamePlay_Script::level_fail_dailoug() {
    if (level_complete_or_fail_event) return;
    level_complete_or_fail_event = true;
    world().emit("result", "fail " + world().scenes().active_name());
    set_gp_sound(false);
    scene_helpers::play_named_sound(world(), "Level_fail", this);
    hide_all_game_play_buttons();
    world().device().vibrate();
    world().set_time_scale(kFrozenClock);
    level_fail->set_active(true);
}

void GamePlay_Script::change_camera_prespective() {
    click_sound();
    engine::GameObject* views[3] = {main_camera.get(), second_camera.get(), third_camera.get()};
    for (int i = 0; i < 3; ++i) {
        if (!views[i] || !views[i]->active_self()) continue;
        // Main leads to second, second to third, and third back to main, as (2 + 1) % 3 = 0. If no
        // view is active, nothing is switched.
        const int next = (i + 1) % 3;
        for (int j = 0; j < 3; ++j)
            if (views[j]) views[j]->set_active(j == next);
        // Without this return the loop would meet the view it had just switched on and step again:
        // from main it would pass second and third and end on main.
        return;
    }
}

void GamePlay_Script::hide_all_game_play_buttons() { set_game_play_buttons(false); }
void GamePlay_Script::show_all_game_play_buttons() { set_game_play_buttons(true); }

void GamePlay_Script::set_game_play_buttons(bool on) {
    // The life box is drawn in the GUI pass, over every canvas: it goes with the
    // play buttons, or it would sit on top of the loading, pause and result panels.
    for (SpritesheetAnimation* life_box : world().find_objects_of_type<SpritesheetAnimation>()) life_box->SetActive(on);
    gp_1->set_active(on);
    gp_2->set_active(on);
    gp_3->set_active(on);
}

void GamePlay_Script::showAds(int) {}

Routine GamePlay_Script::destory_all_type_of_banners() { co_await engine::wait_seconds(0.01); }

// The in-play sound object is looked up by name; a level without one (already
// reported at start) still pauses and ends.
void GamePlay_Script::set_gp_sound(bool on) {
    if (GP_sound) GP_sound->set_active(on);
}

void GamePlay_Script::click_sound() { scene_helpers::play_named_sound(world(), "Button", this); }

/*
 * Runs the loading overlay and switches between the menu items and the rate dialog. Awake picks
 * the number of passes and counts the overlay's children before it starts the routine that reads
 * both. The button methods then show either the menu or the dialog, or load the level selection
 * scene.
 */
#include "game/menus/main_menu_script.h"

#include "platform/core/class_registry.h"
#include "platform/core/scene_manager.h"
#include "platform/core/world.h"

ENGINE_REGISTER(Main_Menu_Script);

void Main_Menu_Script::describe(engine::Fields& f) {
    Behaviour::describe(f);
    f.field("loadingScreenObject", loadingScreenObject);
    f.field("RateDialog", RateDialog);
    f.field("PlayButton", PlayButton);
    f.field("RateButton", RateButton);
    f.field("MoreButton", MoreButton);
    f.field("logo", logo);
    f.field("app_invite", app_invite);
    f.field("random_loading_number", random_loading_number);
    f.field("length_loading_game_object", length_loading_game_object);
    f.method("playButton", &Main_Menu_Script::playButton);
    f.method("ShowRateDialog", &Main_Menu_Script::ShowRateDialog);
    f.method("HideRateDialog", &Main_Menu_Script::HideRateDialog);
    f.method("FeedBackButtonClicked", &Main_Menu_Script::FeedBackButtonClicked);
    f.method("NotNowButtonClicked", &Main_Menu_Script::NotNowButtonClicked);
    f.method("HideAll", &Main_Menu_Script::HideAll);
    f.method("ShowAll", &Main_Menu_Script::ShowAll);
    f.method("rateUSButton", &Main_Menu_Script::rateUSButton);
    f.method("moreAppsButton", &Main_Menu_Script::moreAppsButton);
    f.method("inviteFreinds", &Main_Menu_Script::inviteFreinds);
    f.method("OnApplicationQuit", &Main_Menu_Script::OnApplicationQuit);
    f.method("onApplicationPause", &Main_Menu_Script::onApplicationPause);
    f.method("onApplicationResume", &Main_Menu_Script::onApplicationResume);
    // Awake starts the routine by this name, so the two strings must match.
    f.routine("loadScreenDisplay", &Main_Menu_Script::loadScreenDisplay);
}

void Main_Menu_Script::awake() {
    // A time scale set earlier must not carry over into the menu.
    world().set_time_scale(1);
    random_loading_number = world().random().range(1, 2);
    length_loading_game_object = loadingScreenObject ? static_cast<int>(loadingScreenObject->child_count()) : 0;
    start_routine("loadScreenDisplay");
}

engine::Routine Main_Menu_Script::loadScreenDisplay() {
    loadingScreenObject->set_active(true);
    for (int pass = 0; pass < random_loading_number; ++pass) {
        // Children appear one by one and stay on until the pass ends: three children take 1.5
        // seconds a pass. With no children the overlay goes on and off again without a wait.
        for (int b = 0; b < length_loading_game_object; ++b) {
            loadingScreenObject->child(static_cast<size_t>(b)).set_active(true);
            co_await engine::wait_seconds(0.5);
        }
        // There is no wait after this loop, so the next pass starts, or the overlay closes, at
        // once.
        for (int b = 0; b < length_loading_game_object; ++b)
            loadingScreenObject->child(static_cast<size_t>(b)).set_active(false);
    }
    loadingScreenObject->set_active(false);
}

void Main_Menu_Script::playButton() { world().scenes().load("LevelSelection"); }

void Main_Menu_Script::ShowRateDialog() {
    HideAll();
    RateDialog->set_active(true);
}

void Main_Menu_Script::HideRateDialog() {
    ShowAll();
    RateDialog->set_active(false);
}

// Both answers do no more than close the dialog and bring the menu back.
void Main_Menu_Script::FeedBackButtonClicked() { HideRateDialog(); }
void Main_Menu_Script::NotNowButtonClicked() { HideRateDialog(); }

// Covers the same five objects as ShowAll; an item added to one must be added to the other, or it
// stays hidden after the dialog or shows behind it.
void Main_Menu_Script::HideAll() {
    PlayButton->set_active(false);
    RateButton->set_active(false);
    MoreButton->set_active(false);
    logo->set_active(false);
    app_invite->set_active(false);
}

void Main_Menu_Script::ShowAll() {
    app_invite->set_active(true);
    PlayButton->set_active(true);
    RateButton->set_active(true);
    MoreButton->set_active(true);
    logo->set_active(true);
}

/*
 * Holds one level's panels, cameras and flags, and the calls that move the level from one stage to
 * the next. Buttons and other scripts use the public methods; the private helpers keep sound,
 * buttons and panels in step between them.
 */
#pragma once
// The level controller of every snow and ambulance level, on the scene object
// "Gameplay Script": loading animation, objective, play, pause, and exactly
// one result, complete or fail.
#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"

class GamePlay_Script : public engine::Behaviour {
    ENGINE_COMPONENT(GamePlay_Script)
public:
    engine::Ref<engine::GameObject> objective_dailoug;
    // Switched together as the play controls; gp_1 alone is read to tell whether play is on.
    engine::Ref<engine::GameObject> gp_1, gp_2, gp_3;
    engine::Ref<engine::GameObject> main_camera, second_camera, third_camera;
    engine::Ref<engine::GameObject> loading_screen;
    engine::Ref<engine::GameObject> pause_dailoug;
    engine::Ref<engine::GameObject> level_fail;
    engine::Ref<engine::GameObject> level_complete;
    engine::Ref<engine::GameObject> GP_sound;
    // Once true, further results and application pauses are ignored.
    bool level_complete_or_fail_event = false;
    // Passes of the loading animation, drawn afresh in awake, so a value set beforehand is lost.
    int random_loading_number = 1;
    int length_loading_game_object = 0;
    // Setting either flag makes update raise that result through the normal path, sound, panel and
    // frozen clock included.
    bool test_fail = false;
    bool test_complete = false;

    void describe(engine::Fields& f) override;
    void awake() override;
    void update() override;
    void on_application_pause(bool paused) override;

    void level_complete_dailoug();
    void level_fail_dailoug();
    void Ok_dailoug_pressed();
    void back_key();
    void pause_game_play();
    void resume_game_play();
    void restart_game_play();
    void home();
    void next_button_pressed();
    void change_camera_prespective();
    void display_objective_dailoug();
    void objective_text();
    void hide_all_game_play_buttons();
    void show_all_game_play_buttons();
    void showAds(int scene_id);

    engine::Routine loadingScreen();
    engine::Routine disable_game_play_buttons_on_start(float disable_time);
    engine::Routine destory_all_type_of_banners();

private:
    void click_sound();
    void open_pause_panel();
    void set_gp_sound(bool on);
    void set_game_play_buttons(bool on);
};

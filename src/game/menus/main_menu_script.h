#pragma once
// The main menu of the snow and ambulance game: a short loading overlay, then
// play, rate and more buttons and the rate dialog.
#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"

class Main_Menu_Script : public engine::Behaviour {
    ENGINE_COMPONENT(Main_Menu_Script)
public:
    engine::Ref<engine::GameObject> loadingScreenObject;
    engine::Ref<engine::GameObject> RateDialog;
    engine::Ref<engine::GameObject> PlayButton, RateButton, MoreButton;
    engine::Ref<engine::GameObject> logo;
    engine::Ref<engine::GameObject> app_invite;
    int random_loading_number = 1;
    int length_loading_game_object = 0;

    void describe(engine::Fields& f) override;
    void awake() override;
    void on_application_quit() override {}

    void playButton();
    void ShowRateDialog();
    void HideRateDialog();
    void FeedBackButtonClicked();
    void NotNowButtonClicked();
    void HideAll();
    void ShowAll();
    void rateUSButton() {}
    void moreAppsButton() {}
    void inviteFreinds() {}
    void OnApplicationQuit() {}
    void onApplicationPause(bool) {}
    void onApplicationResume(bool) {}

    engine::Routine loadScreenDisplay();

private:
    void set_menu(bool on);
};

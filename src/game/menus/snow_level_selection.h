#pragma once
// The level selection of the snow and ambulance game: 19 level buttons, Level01
// always open and a later level once "unlockLevel" has reached it; a locked
// button shows its lock and says so when tapped; back returns to "MainMenu".
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"

class SnowLevelSelection : public engine::Behaviour {
    ENGINE_COMPONENT(SnowLevelSelection)
public:
    // Button i starts level i + 1; each may have a child "Lock" shown while
    // locked and a child "Label" with its number.
    std::vector<engine::Ref<engine::GameObject>> level_buttons;
    engine::Ref<engine::GameObject> locked_message;  // panel; its first text widget below says why
    float locked_message_seconds = 2;                // how long the message stays, seconds
    int open_levels = 1;                             // computed at start

    void describe(engine::Fields& f) override;
    void start() override;

    void select_level(int number);
    void back();
    bool is_open(int number) const { return number >= 1 && number <= open_levels; }

    engine::Routine hide_locked_message_later();

private:
    void show_locked_message(int number);
};

/*
 * Loads small menu scenes and checks what the menu scripts switch on and off. The first test
 * follows the main menu from its loading overlay, through timed stages, to the rate dialog that
 * takes the place of the buttons. The second builds a level selection scene for several stored
 * progress values and looks at the locks on both sides of the last open level, then at the message
 * for a locked one.
 */
#include <gtest/gtest.h>

#include "game/menus/main_menu_script.h"
#include "game/menus/snow_level_selection.h"
#include "game/support/fakes.h"
#include "platform/core/scene_manager.h"
#include "support/test_world.h"

using testing_support::TestWorld;

TEST(MainMenu, OverlayPilesUpItsFramesThenHidesAndTheRateDialogSwapsTheButtons) {
    TestWorld w;
    // Must come before the load, since the checks right after it expect the menu to have put the
    // scale back to 1. At 1e-7 a wait on scaled time would last ten million times as long.
    w->set_time_scale(1e-7f);  // a level that went home left the clock frozen
    w.load(R"({"objects": [
      {"name": "Menu", "components": [{"class": "Main_Menu_Script", "loadingScreenObject": "Loading",
        "RateDialog": "Rate", "PlayButton": "Play", "RateButton": "RateB", "MoreButton": "More",
        "logo": "Logo", "app_invite": "Invite"}]},
      {"name": "Loading", "active": false, "children": [{"name": "A", "active": false}, {"name": "B", "active": false}]},
      {"name": "Rate", "active": false}, {"name": "Play"}, {"name": "RateB"}, {"name": "More"},
      {"name": "Logo"}, {"name": "Invite"}]})");
    auto* menu = w.object("Menu").get_component<Main_Menu_Script>();
    EXPECT_FLOAT_EQ(w->time().time_scale, 1);
    EXPECT_EQ(menu->random_loading_number, 1);
    EXPECT_EQ(menu->length_loading_game_object, 2);
    EXPECT_TRUE(w.object("Loading").active_self());
    EXPECT_TRUE(w.object("Loading/A").active_self());
    // The first child is on from the load. By 0.55 s the second has joined it without replacing
    // it, and by 1.05 s the overlay is gone.
    w.seconds(0.55);
    EXPECT_TRUE(w.object("Loading/A").active_self() && w.object("Loading/B").active_self());
    w.seconds(0.5);
    EXPECT_FALSE(w.object("Loading").active_self());
    // Reads the child's own flag, so it must have been switched off itself and not just hidden by
    // its parent.
    EXPECT_FALSE(w.object("Loading/A").active_self());

    menu->ShowRateDialog();
    EXPECT_TRUE(w.object("Rate").active_self());
    for (const char* b : {"Play", "RateB", "More", "Logo", "Invite"}) EXPECT_FALSE(w.object(b).active_self());
    menu->NotNowButtonClicked();
    EXPECT_FALSE(w.object("Rate").active_self());
    for (const char* b : {"Play", "RateB", "More", "Logo", "Invite"}) EXPECT_TRUE(w.object(b).active_self());
}

TEST(SnowLevelSelection, OpensWhatTheStoredProgressReallyAllows) {
    struct Case {
        int stored;  // "unlockLevel"; -99 for missing
        int open;
    };
    // The open count is kept within 1 to 19: missing, negative and zero values still open level 1,
    // and a huge value opens no more than there are buttons.
    for (const Case c : {Case{-99, 1}, Case{-4, 1}, Case{0, 1}, Case{3, 3}, Case{19, 19}, Case{1000000, 19}}) {
        TestWorld w;
        if (c.stored != -99) w->settings().set_int("unlockLevel", c.stored);
        std::string buttons;
        // Every entry but the first gets a comma in front, which keeps the joined list valid JSON.
        for (int i = 1; i <= 19; ++i)
            buttons += std::string(i > 1 ? "," : "") + "{\"name\": \"L" + std::to_string(i) +
                       "\", \"children\": [{\"name\": \"Lock\"}, {\"name\": \"Label\", \"components\": [{\"class\": \"FakeText\"}]}]}";
        std::string refs;
        for (int i = 1; i <= 19; ++i) refs += std::string(i > 1 ? "," : "") + "\"Buttons/L" + std::to_string(i) + "\"";
        w.load("{\"objects\": [{\"name\": \"Selection\", \"components\": [{\"class\": \"SnowLevelSelection\", "
               "\"level_buttons\": [" + refs + "], \"locked_message\": \"Message\"}]},"
               "{\"name\": \"Buttons\", \"children\": [" + buttons + "]},"
               "{\"name\": \"Message\", \"children\": [{\"name\": \"Text\", \"components\": [{\"class\": \"FakeText\"}]}]}]}");
        w.frames(1);
        auto* sel = w.object("Selection").get_component<SnowLevelSelection>();
        EXPECT_EQ(sel->open_levels, c.open) << c.stored;
        EXPECT_FALSE(w.object("Buttons/L1/Lock").active_self());
        EXPECT_EQ(w.object("Buttons/L" + std::to_string(c.open) + "/Lock").active_self(), false);
        // With all 19 open there is no next button to look up. Otherwise, for a stored 3, level 4
        // must be locked and its message must name level 3 as the one to complete.
        if (c.open < 19) {
            EXPECT_TRUE(w.object("Buttons/L" + std::to_string(c.open + 1) + "/Lock").active_self());
            sel->select_level(c.open + 1);
            EXPECT_TRUE(w.object("Message").active_self());
            EXPECT_EQ(w.object("Message/Text").get_component<FakeText>()->text,
                      "Level " + std::to_string(c.open + 1) + " is locked. Complete Level " +
                          std::to_string(c.open) + " to open it.");
            w.seconds(2.1);
            EXPECT_FALSE(w.object("Message").active_self());
        }
    }
}

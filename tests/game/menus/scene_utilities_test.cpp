/*
 * Checks small scripts that switch their own object or ask the device to quit, first through
 * direct calls and then through messages sent by method name.
 */
#include <gtest/gtest.h>

#include "game/menus/disable.h"
#include "game/menus/exitbutton.h"
#include "game/menus/gameobject_script.h"
#include "support/test_world.h"

using testing_support::TestWorld;

TEST(SceneUtilities, SwitchTheirOwnObject) {
    TestWorld w;
    w.load(R"({"objects": [
      {"name": "Panel", "components": [{"class": "GameobjectScript"}, {"class": "Disable"}],
       "children": [{"name": "Child"}]},
      {"name": "Exit", "components": [{"class": "exitbutton"}]}
    ]})");
    engine::GameObject& panel = w.object("Panel");
    auto* toggle = panel.get_component<GameobjectScript>();
    toggle->SetTrue();  // already active: nothing changes
    EXPECT_TRUE(panel.active_self());
    toggle->SetFalse();
    EXPECT_FALSE(panel.active_self());
    // The child's own flag is not touched; it is hidden through its parent, so the check has to
    // use the hierarchy state.
    EXPECT_FALSE(w.object("Panel/Child").active_in_hierarchy());
    toggle->SetFalse();  // already inactive: nothing changes
    EXPECT_FALSE(panel.active_self());
    toggle->SetTrue();
    EXPECT_TRUE(w.object("Panel/Child").active_in_hierarchy());
    // Bound by name, as buttons and animation events call them.
    EXPECT_EQ(w->send_message(panel, "DisableThis"), 1);
    EXPECT_FALSE(panel.active_self());

    // Read before the message as well, so that the quit request is known to come from it.
    EXPECT_FALSE(w->device().quit_requested());
    w->send_message(w.object("Exit"), "Exit");
    EXPECT_TRUE(w->device().quit_requested());
}

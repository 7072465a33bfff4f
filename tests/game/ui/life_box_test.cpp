/*
 * Checks that the life box is drawn once per frame at a size that follows the screen, and not at
 * all while it is inactive. The test reads the recorded GUI commands instead of pixels.
 */
#include <gtest/gtest.h>

#include "game/ui/spritesheet_animation.h"
#include "platform/ui/ui_system.h"
#include "support/test_world.h"

using namespace engine;
using testing_support::TestWorld;

TEST(SpritesheetAnimation, DrawsTheLifeBoxOverItsDesignRectangleWhileActive) {
    struct Case {
        int w, h;
        Rect rect;
    };
    // The design size is 800 by 480 and each axis scales on its own. At 1280 by 720 the factors
    // are 1.6 and 1.5, so 580 becomes 928 and 55 becomes 82.5.
    for (const Case c : {Case{800, 480, {580, 55, 101, 37}}, Case{1600, 960, {1160, 110, 202, 74}},
                         Case{1280, 720, {928, 82.5f, 161.6f, 55.5f}}}) {
        TestWorld w;
        w->screen() = {c.w, c.h};
        Gui& gui = w->system<UiSystem>().gui();
        w.load(R"({"objects": [{"name": "Life Box", "components": [{"class": "SpritesheetAnimation"}]}]})");
        auto* box = w.object("Life Box").get_component<SpritesheetAnimation>();
        w.frames(1);
        EXPECT_EQ(box->mainTexture, "GamePlay/life box");
        // Stops the test here if nothing was drawn, because the next line reads the first command.
        ASSERT_EQ(gui.commands().size(), 1u);
        const GuiCommand& cmd = gui.commands()[0];
        EXPECT_EQ(gui.text_of(cmd), "GamePlay/life box");
        EXPECT_EQ(cmd.depth, 2);
        EXPECT_NEAR(cmd.rect.x, c.rect.x, 0.01f) << c.w;
        EXPECT_NEAR(cmd.rect.y, c.rect.y, 0.01f) << c.w;
        EXPECT_NEAR(cmd.rect.w, c.rect.w, 0.01f) << c.w;
        EXPECT_NEAR(cmd.rect.h, c.rect.h, 0.01f) << c.w;

        box->SetActive(false);
        EXPECT_FALSE(box->IsActive());
        w.frames(1);
        EXPECT_TRUE(gui.commands().empty());
        box->SetActive(true);
        w.frames(1);
        EXPECT_EQ(gui.commands().size(), 1u);
    }
}

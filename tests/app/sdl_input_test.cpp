#include <gtest/gtest.h>

#include "app/sdl_input.h"

using engine::Key;

TEST(SdlInput, EventsBecomeEngineInputWithYUp) {
    app::SdlInput sdl;
    engine::Input input;
    input.begin_frame(0);
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_w;
    sdl.handle(e, input, 800, 480);
    EXPECT_TRUE(input.get_key_down(Key::w));
    EXPECT_FLOAT_EQ(input.get_axis("Vertical"), 1);

    e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 100;
    e.button.y = 30;  // 30 px from the top
    sdl.handle(e, input, 800, 480);
    EXPECT_TRUE(input.get_mouse_button_down(0));
    EXPECT_FLOAT_EQ(input.mouse_position().y, 450);

    e = {};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 3;
    e.tfinger.x = 0.25f;
    e.tfinger.y = 0.75f;
    sdl.handle(e, input, 800, 480);
    ASSERT_EQ(input.touch_count(), 1);
    EXPECT_EQ(input.touch(0).id, 3);
    EXPECT_FLOAT_EQ(input.touch(0).position.x, 200);
    EXPECT_FLOAT_EQ(input.touch(0).position.y, 120);

    // Losing focus lets go of everything held.
    input.begin_frame(0.1f);
    e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    sdl.handle(e, input, 800, 480);
    EXPECT_FALSE(input.get_key(Key::w));
    EXPECT_FALSE(input.get_mouse_button(0));
}

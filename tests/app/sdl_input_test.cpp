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

TEST(SdlInput, LifeCycleEventsBecomePauseAndResume) {
    struct Case {
        Uint32 type;
        Uint8 window_event;
        std::optional<bool> paused;
    };
    const Case cases[] = {
        {SDL_APP_WILLENTERBACKGROUND, 0, true},
        {SDL_APP_DIDENTERFOREGROUND, 0, false},
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED, true},
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED, false},
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST, std::nullopt},  // a window beside ours keeps the game going
        {SDL_KEYDOWN, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SDL_Event e{};
        e.type = c.type;
        e.window.event = c.window_event;
        EXPECT_EQ(app::application_pause_change(e), c.paused) << c.type << "/" << int(c.window_event);
    }
    // The phone's back key is Escape.
    EXPECT_EQ(app::key_from_sdl(SDLK_AC_BACK), Key::escape);
}

TEST(SdlInput, TwoFingersAreTwoTouches) {
    app::SdlInput sdl;
    engine::Input input;
    input.begin_frame(0);
    auto finger = [&](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        sdl.handle(e, input, 800, 480);
    };
    finger(SDL_FINGERDOWN, 1, 0.1f, 0.9f);  // left thumb on the steering
    finger(SDL_FINGERDOWN, 2, 0.9f, 0.9f);  // right thumb on the pedal
    ASSERT_EQ(input.touch_count(), 2);
    EXPECT_NE(input.touch(0).id, input.touch(1).id);
    input.begin_frame(0.016f);
    finger(SDL_FINGERMOTION, 2, 0.8f, 0.9f);
    finger(SDL_FINGERUP, 1, 0.1f, 0.9f);
    ASSERT_EQ(input.touch_count(), 2);  // the lifted finger reports its end this frame
    int ended = 0, moved = 0;
    for (int i = 0; i < input.touch_count(); ++i) {
        ended += input.touch(i).phase == engine::TouchPhase::ended;
        moved += input.touch(i).phase == engine::TouchPhase::moved;
    }
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(moved, 1);
}

// The driving keys go by where they sit and the shortcuts by what they say:
// the key under the left ring finger accelerates as W on every layout, while
// T (slow motion) stays the key printed T.
TEST(SdlInput, DrivingKeysGoByPositionShortcutsByLabel) {
    struct Case {
        const char* layout;
        SDL_Keycode sym;
        SDL_Scancode scancode;
        Key label;
        float vertical, horizontal;
    };
    const Case cases[] = {
        {"QWERTY W", SDLK_w, SDL_SCANCODE_W, Key::w, 1, 0},
        {"AZERTY Z, where W sits", SDLK_z, SDL_SCANCODE_W, Key::z, 1, 0},
        {"AZERTY Q, where A sits", SDLK_q, SDL_SCANCODE_A, Key::q, 0, -1},
        {"AZERTY W, where Z sits", SDLK_w, SDL_SCANCODE_Z, Key::w, 0, 0},
        {"QWERTZ Z, where Y sits", SDLK_z, SDL_SCANCODE_Y, Key::z, 0, 0},
        {"arrow keys", SDLK_LEFT, SDL_SCANCODE_LEFT, Key::left, 0, -1},
        {"no position known", SDLK_d, SDL_SCANCODE_UNKNOWN, Key::d, 0, 1},
    };
    for (const Case& c : cases) {
        app::SdlInput sdl;
        engine::Input input;
        input.begin_frame(0);
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = c.sym;
        e.key.keysym.scancode = c.scancode;
        sdl.handle(e, input, 800, 480);
        EXPECT_TRUE(input.get_key_down(c.label)) << c.layout;
        EXPECT_FLOAT_EQ(input.get_axis("Vertical"), c.vertical) << c.layout;
        EXPECT_FLOAT_EQ(input.get_axis("Horizontal"), c.horizontal) << c.layout;
        input.begin_frame(0.1f);
        e.type = SDL_KEYUP;
        sdl.handle(e, input, 800, 480);
        EXPECT_FALSE(input.get_key(c.label)) << c.layout;
        EXPECT_FLOAT_EQ(input.get_axis("Vertical"), 0) << c.layout;
        EXPECT_FLOAT_EQ(input.get_axis("Horizontal"), 0) << c.layout;
    }
}

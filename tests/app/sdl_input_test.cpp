/*
 * Feeds SDL events to app::SdlInput and checks what engine::Input reports afterwards: keys, axes,
 * mouse, touches and pad buttons. Each frame opens with begin_frame, then the events go through
 * handle together with an 800 by 480 window size, and only then is the input read. The first tests
 * fill in SDL_Event by hand; the last one attaches virtual pads and drains SDL's own queue, and
 * skips itself where SDL or virtual pads are unavailable. The pause mapping is checked apart from
 * this, as a function of a single event.
 */
#include <gtest/gtest.h>

#include "app/sdl_input.h"
#include "platform/syslibs/system_library.h"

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
    // The scancode was left at zero, which is SDL_SCANCODE_UNKNOWN, so the axis has to come from
    // the keycode here.
    EXPECT_FLOAT_EQ(input.get_axis("Vertical"), 1);

    // SDL_Event is a union, so it is cleared before each reuse; otherwise bytes of the key event
    // would show through in the mouse fields.
    e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 100;
    e.button.y = 30;  // 30 px from the top
    sdl.handle(e, input, 800, 480);
    EXPECT_TRUE(input.get_mouse_button_down(0));
    // SDL counts y from the top and the engine from the bottom: 480 - 30 = 450.
    EXPECT_FLOAT_EQ(input.mouse_position().y, 450);

    e = {};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 3;
    // Finger positions are fractions of the window, not pixels: x is 0.25 * 800 = 200, and y,
    // flipped, is (1 - 0.75) * 480 = 120.
    e.tfinger.x = 0.25f;
    e.tfinger.y = 0.75f;
    sdl.handle(e, input, 800, 480);
    ASSERT_EQ(input.touch_count(), 1);
    EXPECT_EQ(input.touch(0).id, 3);
    EXPECT_FLOAT_EQ(input.touch(0).position.x, 200);
    EXPECT_FLOAT_EQ(input.touch(0).position.y, 120);

    // Losing focus lets go of everything held.
    input.begin_frame(0.1f);
    // No key-up or button-up is ever sent, so the releases below can only come from the focus
    // loss.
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
        // Empty means the event has no say in pausing, which differs from false, a request to
        // resume.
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
        // The cast prints the event as a number; a bare Uint8 would go to the stream as a
        // character.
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
    // Counting phases instead of checking touch(0) and touch(1) leaves the order of the touches
    // free.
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
    // Each row gets a fresh SdlInput and Input, so a key held in one layout cannot leak into the
    // next.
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
        // Only the type changes: keycode and scancode stay as pressed, so the release has to clear
        // both the labelled key and the axis driven by position.
        e.type = SDL_KEYUP;
        sdl.handle(e, input, 800, 480);
        EXPECT_FALSE(input.get_key(c.label)) << c.layout;
        EXPECT_FLOAT_EQ(input.get_axis("Vertical"), 0) << c.layout;
        EXPECT_FLOAT_EQ(input.get_axis("Horizontal"), 0) << c.layout;
    }
}

namespace {
// A virtual pad SDL maps as a game controller, plugged in for a test.
class VirtualPad {
public:
    // The axis and button counts match SDL's controller enums because button() and axis() pass
    // those enum values straight on as joystick indices.
    explicit VirtualPad(const char* name) {
        SDL_VirtualJoystickDesc d{};
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        d.naxes = SDL_CONTROLLER_AXIS_MAX;
        d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        d.name = name;
        const int index = SDL_JoystickAttachVirtualEx(&d);
        // Attaching returns a device index, negative on failure, which can shift as pads come and
        // go, so the lasting instance id is kept instead. The controller must also be opened,
        // since joystick() finds it through a lookup that knows only open controllers.
        SDL_Joystick* j = index >= 0 ? SDL_GameControllerGetJoystick(SDL_GameControllerOpen(index)) : nullptr;
        id_ = j ? SDL_JoystickInstanceID(j) : -1;
    }
    bool plugged() const { return id_ >= 0; }
    // This only sets the virtual state; SDL turns it into an event at its next update, so a test
    // sees it after pump().
    void button(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(joystick(), b, down ? 1 : 0); }
    void axis(SDL_GameControllerAxis a, Sint16 v) { SDL_JoystickSetVirtualAxis(joystick(), a, v); }
    void unplug() {
        // Detaching wants the current device index, so it is looked up again from the instance id.
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id_) SDL_JoystickDetachVirtual(i);
        SDL_GameControllerClose(SDL_GameControllerFromInstanceID(id_));
    }

private:
    SDL_Joystick* joystick() const { return SDL_GameControllerGetJoystick(SDL_GameControllerFromInstanceID(id_)); }
    SDL_JoystickID id_ = -1;
};

// A frame: SDL's queued events, handed to the input as the window would.
void pump(app::SdlInput& sdl, engine::Input& input) {
    // The clock is static so that time keeps rising from call to call, a sixtieth of a second per
    // frame.
    static float now = 0;
    input.begin_frame(now += 1.0f / 60);
    SDL_PumpEvents();
    for (SDL_Event e; SDL_PollEvent(&e);) sdl.handle(e, input, 800, 480);
}
}  // namespace

TEST(SdlInput, TheFirstPadPlaysTheStickMovesMenusAndTheNextPadTakesOverWhenItGoes) {
    if (std::string why; !engine::sdl_library_available(why)) GTEST_SKIP() << why;
    app::SdlInput sdl;  // no pad yet: they are plugged in while it runs
    engine::Input input;
    VirtualPad first("first pad"), second("second pad");
    if (!first.plugged() || !second.plugged()) GTEST_SKIP() << "no virtual pads: " << SDL_GetError();
    pump(sdl, input);

    second.button(SDL_CONTROLLER_BUTTON_A, true);
    pump(sdl, input);
    EXPECT_FALSE(input.get_pad_button(engine::PadButton::a)) << "only the first pad plays";
    // The second pad lets go of A in the same frame as the first presses it, so the A seen next
    // belongs to the first.
    second.button(SDL_CONTROLLER_BUTTON_A, false);
    first.button(SDL_CONTROLLER_BUTTON_A, true);
    first.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    pump(sdl, input);
    EXPECT_TRUE(input.get_pad_button_down(engine::PadButton::a));
    EXPECT_TRUE(input.get_pad_button_down(engine::PadButton::dpad_left));
    EXPECT_FLOAT_EQ(input.get_axis("Jump"), 1);  // A still brakes while driving

    // The stick presses past half its travel and lets go only below about a third.
    struct Step {
        Sint16 y;  // SDL's y points down
        bool up_held;
    };
    // Against a full travel of 32768, 12000 is about 0.37 and does not press, while 20000 is 0.61
    // and does. 14000, at 0.43, keeps the press, and 10000, at 0.31, ends it. The last step
    // presses again so that stick_up is held when the pad is unplugged.
    const Step steps[] = {{-12000, false}, {-20000, true}, {-14000, true}, {-10000, false}, {-20000, true}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.y);
        first.axis(SDL_CONTROLLER_AXIS_LEFTY, s.y);
        pump(sdl, input);
        EXPECT_EQ(input.get_pad_button(engine::PadButton::stick_up), s.up_held);
        EXPECT_FALSE(input.get_pad_button(engine::PadButton::stick_down));
    }

    // Unplugged while held: everything lets go and the second pad plays.
    first.unplug();
    pump(sdl, input);
    for (const auto b : {engine::PadButton::a, engine::PadButton::dpad_left, engine::PadButton::stick_up})
        EXPECT_FALSE(input.get_pad_button(b));
    EXPECT_FLOAT_EQ(input.get_axis("Jump"), 0);
    // B has not been pressed on either pad so far, so it can only come from the second one.
    second.button(SDL_CONTROLLER_BUTTON_B, true);
    pump(sdl, input);
    EXPECT_TRUE(input.get_pad_button(engine::PadButton::b));
    second.unplug();
}

/*
 * Carries window events into the engine's input state. The caller passes events to handle() one by
 * one; keys, mouse and touches go straight through, while pad events count only when they come
 * from the one open controller. That pad is found at construction or when a device is added, and
 * closing it lets go of what it held and looks for another. Pad events refresh the axes by reading
 * the controller's current state rather than the event alone. Application pause is worked out
 * apart from this, by a free function that keeps no state.
 */
#include "app/sdl_input.h"

#include "platform/syslibs/system_library.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"

namespace app {

using engine::Key;

// Letters, digits and F1 to F12 map by offset, so those runs of Key must stay consecutive and in
// SDL's order: SDLK_c lies 2 after SDLK_a and gives Key::a + 2. A key without a counterpart gives
// Key::none.
Key key_from_sdl(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::a) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::digit_0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::f1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_UP: return Key::up;
        case SDLK_DOWN: return Key::down;
        case SDLK_LEFT: return Key::left;
        case SDLK_RIGHT: return Key::right;
        case SDLK_SPACE: return Key::space;
        case SDLK_ESCAPE: return Key::escape;
        case SDLK_AC_BACK: return Key::escape;  // a phone's back key
        case SDLK_RETURN: return Key::enter;
        case SDLK_KP_ENTER: return Key::enter;
        case SDLK_BACKSPACE: return Key::backspace;
        case SDLK_TAB: return Key::tab;
        case SDLK_LSHIFT: return Key::left_shift;
        case SDLK_RSHIFT: return Key::right_shift;
        case SDLK_LCTRL: return Key::left_ctrl;
        case SDLK_RCTRL: return Key::right_ctrl;
        case SDLK_LALT: return Key::left_alt;
        case SDLK_RALT: return Key::right_alt;
        case SDLK_PAGEUP: return Key::page_up;
        case SDLK_PAGEDOWN: return Key::page_down;
        default: return Key::none;
    }
}

Key key_from_scancode(SDL_Scancode sc) {
    // SDL names scancodes after a US keyboard, as the engine names positions.
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
        return static_cast<Key>(static_cast<int>(Key::a) + (sc - SDL_SCANCODE_A));
    // SDL's scancodes run 1 to 9 and then 0, unlike its keycodes, so 0 cannot join this range and
    // has its own case below.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::digit_1) + (sc - SDL_SCANCODE_1));
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
        return static_cast<Key>(static_cast<int>(Key::f1) + (sc - SDL_SCANCODE_F1));
    switch (sc) {
        case SDL_SCANCODE_0: return Key::digit_0;
        case SDL_SCANCODE_UP: return Key::up;
        case SDL_SCANCODE_DOWN: return Key::down;
        case SDL_SCANCODE_LEFT: return Key::left;
        case SDL_SCANCODE_RIGHT: return Key::right;
        case SDL_SCANCODE_SPACE: return Key::space;
        case SDL_SCANCODE_ESCAPE: return Key::escape;
        case SDL_SCANCODE_AC_BACK: return Key::escape;
        case SDL_SCANCODE_RETURN: return Key::enter;
        case SDL_SCANCODE_KP_ENTER: return Key::enter;
        case SDL_SCANCODE_BACKSPACE: return Key::backspace;
        case SDL_SCANCODE_TAB: return Key::tab;
        case SDL_SCANCODE_LSHIFT: return Key::left_shift;
        case SDL_SCANCODE_RSHIFT: return Key::right_shift;
        case SDL_SCANCODE_LCTRL: return Key::left_ctrl;
        case SDL_SCANCODE_RCTRL: return Key::right_ctrl;
        case SDL_SCANCODE_LALT: return Key::left_alt;
        case SDL_SCANCODE_RALT: return Key::right_alt;
        case SDL_SCANCODE_PAGEUP: return Key::page_up;
        case SDL_SCANCODE_PAGEDOWN: return Key::page_down;
        default: return Key::none;
    }
}

SdlInput::SdlInput() {
    // Only made for a window, which loaded SDL already; without it there is no gamepad either.
    if (std::string why; !engine::sdl_library_available(why)) return;
    // Another part of the program may have started the subsystem already; it is started here only
    // when it is not running.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    // Joystick indices also cover devices SDL has no controller mapping for, which are passed
    // over.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i)) {
            open_controller(i);
            break;
        }
}

// With no pad open, SDL is not called at all, which matters when its library could not be loaded.
SdlInput::~SdlInput() {
    if (controller_) SDL_GameControllerClose(controller_);
}

// Does nothing while a pad is open, so calling it again for the same or a second device is
// harmless and the first pad keeps playing. When opening fails, controller_ stays null and a later
// device can still be taken.
void SdlInput::open_controller(int device_index) {
    if (controller_) return;
    controller_ = SDL_GameControllerOpen(device_index);
    if (controller_) engine::Log::info(std::string("gamepad: ") + SDL_GameControllerName(controller_));
}

// Compares instance ids, which stay with a pad while it is connected; device indices shift as
// others come and go. With no pad open, no id matches.
bool SdlInput::from_controller(SDL_JoystickID id) const {
    return controller_ && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller_)) == id;
}

// Needs an open controller, which from_controller() has confirmed for its caller. A pad that is
// gone sends no more release events, so each axis, the stick and the buttons are reset here, or
// the game would go on driving.
void SdlInput::close_controller(engine::Input& input) {
    SDL_GameControllerClose(controller_);
    controller_ = nullptr;
    for (const char* axis : {"Vertical", "Horizontal", "Jump"}) input.set_gamepad_axis(axis, 0);
    input.set_gamepad_stick({0, 0});
    // Back and start also press Escape. It is let go only if one of them was down, so an Escape
    // held on the keyboard survives the pad's removal. This must come before the loop that clears
    // the buttons it asks about.
    if (input.get_pad_button(engine::PadButton::back) || input.get_pad_button(engine::PadButton::start))
        input.set_key(Key::escape, false);
    for (int b = 0; b < engine::kPadButtonCount; ++b) input.set_pad_button(static_cast<engine::PadButton>(b), false);
    // Another pad still connected takes over.
    for (int i = 0; i < SDL_NumJoysticks() && !controller_; ++i)
        if (SDL_IsGameController(i)) open_controller(i);
}

namespace {
// The left stick moves a menu focus past half its travel and lets go below a
// third, so a stick resting near the line does not flicker.
constexpr float kStickPress = 0.5f;    // fraction of full travel, 0..1
constexpr float kStickRelease = 0.35f;  // fraction of full travel, below kStickPress

// SDL's axis runs from -32768 to 32767, so full negative travel divides to slightly below -1 and
// is clamped.
float stick(SDL_GameController* c, SDL_GameControllerAxis axis) {
    return std::clamp(SDL_GameControllerGetAxis(c, axis) / 32767.0f, -1.0f, 1.0f);
}

// Buttons outside this list, such as the shoulders, give nothing and the caller skips them.
std::optional<engine::PadButton> pad_button(Uint8 b) {
    using engine::PadButton;
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A: return PadButton::a;
        case SDL_CONTROLLER_BUTTON_B: return PadButton::b;
        case SDL_CONTROLLER_BUTTON_X: return PadButton::x;
        case SDL_CONTROLLER_BUTTON_Y: return PadButton::y;
        case SDL_CONTROLLER_BUTTON_BACK: return PadButton::back;
        case SDL_CONTROLLER_BUTTON_START: return PadButton::start;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::dpad_up;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::dpad_down;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::dpad_left;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::dpad_right;
        default: return std::nullopt;
    }
}

// A held button waits for the release line and a free one for the press line. Travel 0.6 presses,
// 0.4 keeps it held, 0.3 releases, and 0.4 on the way back up does not press again. In between, no
// call is made.
void stick_direction(engine::Input& input, engine::PadButton b, float travel) {
    if (input.get_pad_button(b) ? travel < kStickRelease : travel > kStickPress) input.set_pad_button(b, travel > kStickPress);
}
}  // namespace

// Each axis feeds two opposite buttons, one with the sign turned, so at most one of them is past
// the press line. A value of -0.7 on the x axis presses stick_left and, being below the release
// line, frees stick_right.
void SdlInput::stick_directions(engine::Input& input, int axis, float value) {
    using engine::PadButton;
    if (axis == SDL_CONTROLLER_AXIS_LEFTX) {
        stick_direction(input, PadButton::stick_right, value);
        stick_direction(input, PadButton::stick_left, -value);
    } else if (axis == SDL_CONTROLLER_AXIS_LEFTY) {  // SDL's y points down
        stick_direction(input, PadButton::stick_down, value);
        stick_direction(input, PadButton::stick_up, -value);
    }
}

void SdlInput::update_gamepad_axes(engine::Input& input) {
    if (!controller_) return;
    // Triggers drive and reverse like pedals; the left stick does both too.
    const float pedals = stick(controller_, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) -
                         stick(controller_, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
    const float stick_y = -stick(controller_, SDL_CONTROLLER_AXIS_LEFTY);
    // The stronger of pedals and stick wins, and they are not added. Right trigger 0.8 and left
    // 0.2 make 0.6, which beats a stick at -0.5; on a tie the stick is used.
    input.set_gamepad_axis("Vertical", std::abs(pedals) > std::abs(stick_y) ? pedals : stick_y);
    input.set_gamepad_axis("Horizontal", stick(controller_, SDL_CONTROLLER_AXIS_LEFTX));
    input.set_gamepad_stick({stick(controller_, SDL_CONTROLLER_AXIS_LEFTX), stick_y});
    input.set_gamepad_axis("Jump", SDL_GameControllerGetButton(controller_, SDL_CONTROLLER_BUTTON_A) ? 1.0f : 0.0f);
}

bool SdlInput::handle(const SDL_Event& e, engine::Input& input, int w, int h) {
    // SDL counts y from the top: in a window 720 high, y 100 becomes 620.
    auto screen_point = [h](float x, float y) { return engine::Vec2(x, static_cast<float>(h) - y); };
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // A held key repeats its key-down event; the first one already set the key, so repeats
            // are used up without effect.
            if (e.key.repeat) return true;
            // Shortcuts read what the key says, driving where it sits. A key
            // of no known position (some virtual keyboards send none) drives
            // by its label.
            const Key label = key_from_sdl(e.key.keysym.sym);
            const Key position = key_from_scancode(e.key.keysym.scancode);
            input.set_key(label, position == Key::none ? label : position, e.type == SDL_KEYDOWN);
            return true;
        }
        case SDL_MOUSEMOTION:
            // SDL repeats touches as mouse events under this id; the finger events below already
            // carry them.
            if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
            input.set_mouse_position(screen_point(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return true;
            input.set_mouse_position(screen_point(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            const int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
            input.set_mouse_button(button, e.type == SDL_MOUSEBUTTONDOWN);
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions arrive as fractions of the window, so they are scaled to its size
            // before y is flipped.
            const engine::Vec2 p = screen_point(e.tfinger.x * static_cast<float>(w), e.tfinger.y * static_cast<float>(h));
            // SDL's finger ids are 64 bits wide; the mask keeps the low 31, so the id fits an int
            // and is never negative.
            const int id = static_cast<int>(e.tfinger.fingerId & 0x7fffffff);
            if (e.type == SDL_FINGERDOWN) input.touch_down(id, p);
            else if (e.type == SDL_FINGERMOTION) input.touch_move(id, p);
            else input.touch_up(id, p);
            return true;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // For an added device `which` is a device index, while in the other controller events
            // it is an instance id, so the two must not be swapped.
            open_controller(e.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (from_controller(e.cdevice.which)) close_controller(input);
            return true;
        case SDL_CONTROLLERAXISMOTION:
            if (!from_controller(e.caxis.which)) return true;  // only the pad that plays
            stick_directions(input, e.caxis.axis, std::clamp(e.caxis.value / 32767.0f, -1.0f, 1.0f));
            update_gamepad_axes(input);
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            if (!from_controller(e.cbutton.which)) return true;
            const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            if (e.cbutton.button == SDL_CONTROLLER_BUTTON_BACK || e.cbutton.button == SDL_CONTROLLER_BUTTON_START)
                input.set_key(Key::escape, down);  // pause, like a phone's back key
            if (const auto b = pad_button(e.cbutton.button)) input.set_pad_button(*b, down);
            update_gamepad_axes(input);
            return true;
        }
        case SDL_WINDOWEVENT:
            // Key-up events go elsewhere once the window loses focus, so a key held at that moment
            // would stay down.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input.release_all();
            return true;
        default:
            return false;
    }
}

// An empty result means no change, and false means the application came back, so test whether
// there is a value before reading it.
std::optional<bool> application_pause_change(const SDL_Event& e) {
    switch (e.type) {
        case SDL_APP_WILLENTERBACKGROUND: return true;
        case SDL_APP_DIDENTERFOREGROUND: return false;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) return true;
            if (e.window.event == SDL_WINDOWEVENT_RESTORED) return false;
            return std::nullopt;
        default: return std::nullopt;
    }
}

}  // namespace app

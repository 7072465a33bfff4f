#pragma once
// Turns SDL's events into this frame's engine input: keys, mouse, touches
// (with y flipped so screen points count from the bottom-left) and a gamepad
// mapped onto the "Vertical", "Horizontal" and "Jump" axes and the menu
// buttons. The first connected pad plays; when it goes, the next one left
// takes over. SDL reads SDL_GAMECONTROLLERCONFIG mappings itself.
#include <SDL.h>

#include <optional>

#include "platform/core/input.h"

namespace app {

class SdlInput {
public:
    SdlInput();
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Handles one event; returns false for events it does not use.
    bool handle(const SDL_Event& e, engine::Input& input, int screen_width, int screen_height);

private:
    void open_controller(int device_index);
    void update_gamepad_axes(engine::Input& input);
    void stick_directions(engine::Input& input, int axis, float value);
    bool from_controller(SDL_JoystickID id) const;
    void close_controller(engine::Input& input);
    SDL_GameController* controller_ = nullptr;
    bool touch_active_ = false;  // SDL also reports touches as mouse events; ignore those
};

// What the layout prints on the key (shortcuts: T, R, Enter...).
engine::Key key_from_sdl(SDL_Keycode key);
// Where the key sits, named as on a US keyboard (the driving keys).
engine::Key key_from_scancode(SDL_Scancode scancode);

// The phone's life cycle: true when the application goes to the background
// (or, on a desktop, its window is minimised), false when it comes back,
// nothing for any other event.
std::optional<bool> application_pause_change(const SDL_Event& e);

}  // namespace app

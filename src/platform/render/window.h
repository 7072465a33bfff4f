#pragma once
// The game window and its OpenGL 3.3 core or OpenGL ES 3.0 context. Events are pumped
// elsewhere; this only opens, presents and closes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <SDL2/SDL.h>

#include "platform/core/math.h"

namespace engine {

// Which OpenGL the window asks for: desktop 3.3 core, ES 3.0 (the phones'
// API), or desktop with ES as the fallback.
enum class GlApi { automatic, desktop, es };

// "desktop", "es" or "automatic" in $SNOWPLOW_GL picks the API when the game
// asks for automatic (tests run the same checks on both contexts this way).
GlApi gl_api_from_environment();

struct WindowOptions {
    std::string title = "Snow Plow";
    int width = 1280;   // pixels, 64..16384
    int height = 720;   // pixels, 64..16384
    bool fullscreen = false;  // the whole screen (see Window::set_fullscreen)
    bool resizable = true;
    bool vsync = true;
    bool hidden = false;  // for tests and off-screen captures
    GlApi api = GlApi::automatic;
    // X11 window class and Wayland app id: the name of the desktop entry, so a
    // desktop puts the window under the launcher's icon. Empty: SDL's default.
    std::string app_id;
    // A square RGBA picture, rows top first, icon_size pixels a side; none when empty.
    std::vector<uint8_t> icon_rgba;
    int icon_size = 0;
};

class Window {
public:
    // nullptr and a reason in `error` when there is no display or no GL 3.3.
    static std::unique_ptr<Window> create(const WindowOptions& options, std::string& error);
    ~Window();

    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* sdl_window() const { return window_; }
    SDL_GLContext gl_context() const { return context_; }
    bool is_es() const { return es_; }
    // Framebuffer pixels, which differ from the window size on high-DPI screens.
    glm::ivec2 drawable_size() const;
    void make_current();
    void swap();
    // Desktop-sized full screen through the window manager; with none (a bare
    // X server) a borderless window over the whole display instead, since
    // SDL's own request then only believes the window grew. Off restores the
    // window's place and size.
    void set_fullscreen(bool on);
    // The icon desktops show for the window (taskbar, switcher); a wrong size is ignored.
    void set_icon(const std::vector<uint8_t>& rgba, int size);
    bool is_fullscreen() const { return fullscreen_ != Fullscreen::off; }
    void set_title(const std::string& title);
    // Destroys the context and window; safe to call twice.
    void close();
    bool is_open() const { return window_ != nullptr; }

private:
    Window() = default;

    enum class Fullscreen { off, desktop, borderless };

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool es_ = false;
    Fullscreen fullscreen_ = Fullscreen::off;
    SDL_Rect windowed_{0, 0, 0, 0};  // place and size to come back to
};

}  // namespace engine

/*
 * Creates one window, with the display it needs, on the first call and gives the same result to
 * later callers, so a failed start is not tried again.
 */
#include "gl_test_env.h"

#include <memory>

#include "platform/render/private_display.h"

namespace engine::gl_test {
namespace {

// Owns the private X server and the window; the window goes first.
struct GlEnvironment {
    PrivateDisplay display;
    std::unique_ptr<Window> window;
    std::string reason;

    ~GlEnvironment() {
        // Members are destroyed after this body, so the window and SDL are gone before the X
        // server they talk to.
        window.reset();
        SDL_Quit();
    }
    GlEnvironment() {
        if (!display.ensure(reason)) return;
        WindowOptions options;
        options.title = "render tests";
        options.width = kTestWidth;
        options.height = kTestHeight;
        options.resizable = false;
        options.vsync = false;
        std::string error;
        window = Window::create(options, error);
        if (!window) reason = error;
    }
};

GlEnvironment& environment() {
    static GlEnvironment env;
    return env;
}

}  // namespace

Window* gl_window() { return environment().window.get(); }
const std::string& why_not() { return environment().reason; }

}  // namespace engine::gl_test

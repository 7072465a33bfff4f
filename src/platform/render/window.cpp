#include "platform/render/window.h"

#include <algorithm>
#include <epoxy/gl.h>

#include "platform/core/log.h"

namespace engine {

namespace {
constexpr int kMinSize = 64, kMaxSize = 16384;  // pixels

bool init_video(std::string& error) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start SDL video (no display?): ") + SDL_GetError();
        return false;
    }
    return true;
}

void request_core_profile() {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
}
}  // namespace

std::unique_ptr<Window> Window::create(const WindowOptions& options, std::string& error) {
    if (!init_video(error)) return nullptr;
    request_core_profile();
    // The game is played in landscape only; phones turn the screen to match.
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    const int w = std::clamp(options.width, kMinSize, kMaxSize);
    const int h = std::clamp(options.height, kMinSize, kMaxSize);

    std::unique_ptr<Window> win(new Window());
    win->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!win->window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    win->context_ = SDL_GL_CreateContext(win->window_);
    if (!win->context_) {
        error = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(win->window_, win->context_);
    if (epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 is needed, the driver offers " + std::to_string(epoxy_gl_version() / 10) + "." +
                std::to_string(epoxy_gl_version() % 10);
        return nullptr;
    }
    if (SDL_GL_SetSwapInterval(options.vsync ? 1 : 0) != 0 && options.vsync) {
        Log::info(std::string("window: vsync unavailable: ") + SDL_GetError());
    }
    Log::info(std::string("window: OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return win;
}

Window::~Window() { close(); }

glm::ivec2 Window::drawable_size() const {
    if (!window_) return {0, 0};
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

void Window::make_current() {
    if (window_ && context_) SDL_GL_MakeCurrent(window_, context_);
}

void Window::swap() {
    if (window_) SDL_GL_SwapWindow(window_);
}

void Window::set_fullscreen(bool on) {
    if (window_ && SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::warning(std::string("window: cannot switch fullscreen: ") + SDL_GetError());
    }
}

void Window::set_title(const std::string& title) {
    if (window_) SDL_SetWindowTitle(window_, title.c_str());
}

void Window::close() {
    if (context_) {
        SDL_GL_DeleteContext(context_);
        context_ = nullptr;
    }
    if (window_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
}

}  // namespace engine

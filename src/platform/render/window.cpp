/*
 * Opens an SDL window with an OpenGL context, presents its frames, switches it to full screen and
 * back, and tears it down. create() starts SDL video, then tries each allowed API with a new
 * window and keeps the first whose context passes the version check; a failed try is destroyed
 * before the next one starts. Vsync, the icon and full screen are applied only to the window that
 * was kept. set_fullscreen() records which of its two methods it used, because leaving full screen
 * depends on it. The few X11 calls needed are looked up at run time.
 */
#include "platform/render/window.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>
#include <epoxy/gl.h>

#include "platform/core/log.h"
#include "platform/syslibs/system_library.h"

namespace engine {

namespace {
constexpr int kMinSize = 64, kMaxSize = 16384;  // pixels

bool init_video(std::string& error) {
    // Both libraries are checked before this function's first SDL call, and the first one missing
    // ends the start.
    if (!sdl_library_available(error) || !epoxy_library_available(error)) return false;
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start SDL video (no display?): ") + SDL_GetError();
        return false;
    }
    return true;
}

// The X window whose id `property` of `window` names, if it names one.
::Window x_window_property(Display* display, ::Window window, Atom property) {
    using GetProperty = int (*)(Display*, ::Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                                unsigned long*, unsigned char**);
    using Free = int (*)(void*);
    // SDL loaded libX11 already; borrowing its functions adds no link dependency.
    static void* lib = SDL_LoadObject("libX11.so.6");
    // 0 is no valid X window id, so it stands for "none" on every failure here.
    if (!lib) return 0;
    auto get = reinterpret_cast<GetProperty>(SDL_LoadFunction(lib, "XGetWindowProperty"));
    auto release = reinterpret_cast<Free>(SDL_LoadFunction(lib, "XFree"));
    if (!get || !release) return 0;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    ::Window found = 0;
    // One item of format 32 is expected. Xlib hands such items over as longs even where a long has
    // 64 bits, so reading the data as a window id fits.
    if (get(display, window, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
        type == XA_WINDOW && format == 32 && count == 1 && data)
        found = *reinterpret_cast<::Window*>(data);
    // Xlib allocates the data even when the type or count turns out wrong, so it is released on
    // both outcomes.
    if (data) release(data);
    return found;
}

// Whether something can honour a full-screen request: true off X11 and when in
// doubt; on X11 only when a window manager announces itself (and is alive:
// its check window names itself too).
bool window_manager_present(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL wants the caller's version filled in before the query and refuses it otherwise.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    static void* lib = SDL_LoadObject("libX11.so.6");
    using InternAtom = Atom (*)(Display*, const char*, Bool);
    auto intern = lib ? reinterpret_cast<InternAtom>(SDL_LoadFunction(lib, "XInternAtom")) : nullptr;
    if (!intern) return true;
    Display* display = info.info.x11.display;
    // True means "don't create the atom": 0 then says that no client on this server has ever used
    // the name, so no manager has announced itself.
    const Atom check = intern(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == 0) return false;
    const ::Window wm = x_window_property(display, DefaultRootWindow(display), check);
    return wm != 0 && x_window_property(display, wm, check) == wm;
}

// Has to run before SDL_CreateWindow, which chooses the window's pixel format from these
// attributes. The reset drops what an earlier try asked for.
void request_context(bool es) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
}

const char* api_name(bool es) { return es ? "OpenGL ES 3.0" : "OpenGL 3.3 core"; }

// Whether the current context is at least what was asked for.
bool context_is_good(bool es, std::string& why) {
    const int version = epoxy_gl_version();
    // Equality means a mismatch: desktop GL while ES was asked for (true, true), or ES while
    // desktop was asked for (false, false).
    if (epoxy_is_desktop_gl() == es) {
        why = std::string("the driver gave ") + (es ? "a desktop" : "an ES") + " context";
        return false;
    }
    // The version is ten times the major number plus the minor one, so 3.1 is 31: enough for ES,
    // which needs 30, but not for desktop, which needs 33.
    if (version < (es ? 30 : 33)) {
        why = std::string(api_name(es)) + " is needed, the driver offers " + std::to_string(version / 10) + "." +
              std::to_string(version % 10);
        return false;
    }
    return true;
}
}  // namespace

void Window::set_icon(const std::vector<uint8_t>& rgba, int size) {
    // A side of 64 needs 64 * 64 * 4 = 16384 bytes. The default options have size 0 and leave here
    // without a message.
    if (size <= 0 || rgba.size() != static_cast<size_t>(size) * size * 4) return;
    // SDL copies the pixels, so the surface only borrows them for the call.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), size, size, 32,
                                                              size * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        Log::info(std::string("window: no icon: ") + SDL_GetError());
        return;
    }
    SDL_SetWindowIcon(window_, surface);
    SDL_FreeSurface(surface);
}

std::unique_ptr<Window> Window::create(const WindowOptions& options, std::string& error) {
    // SDL reads these when it makes the window; a player's own choice stands.
    if (!options.app_id.empty()) {
        setenv("SDL_VIDEO_X11_WMCLASS", options.app_id.c_str(), 0);
        setenv("SDL_VIDEO_WAYLAND_WMCLASS", options.app_id.c_str(), 0);
    }
    if (!init_video(error)) return nullptr;
    // The game is played in landscape only; phones turn the screen to match.
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    const int wd = std::clamp(options.width, kMinSize, kMaxSize);
    const int ht = std::clamp(options.height, kMinSize, kMaxSize);

    // An explicit choice in the options beats the environment, which is read only for automatic.
    GlApi api = options.api == GlApi::automatic ? gl_api_from_environment() : options.api;
    std::vector<bool> tries;  // es or not, in order
    // Automatic gives desktop then ES, while a specific choice gives a list of one and so no
    // fallback.
    if (api != GlApi::es) tries.push_back(false);
    if (api != GlApi::desktop) tries.push_back(true);
    std::unique_ptr<Window> win;
    std::string problems;
    for (bool es : tries) {
        request_context(es);
        // The constructor is private, so make_unique can't reach it. Ownership from here on means
        // that a failed try closes its own window and context.
        std::unique_ptr<Window> w(new Window());
        w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, wd, ht, flags);
        // Failing to open the window ends create() at once; only context trouble moves on to the
        // next API.
        if (!w->window_) {
            error = std::string("cannot open a window: ") + SDL_GetError();
            return nullptr;
        }
        w->context_ = SDL_GL_CreateContext(w->window_);
        std::string why;
        // The first failing step supplies the reason. The context must be current before the
        // version check, since epoxy asks the current one.
        if (!w->context_) why = SDL_GetError();
        else if (SDL_GL_MakeCurrent(w->window_, w->context_) != 0) why = SDL_GetError();
        else if (context_is_good(es, why)) {
            w->es_ = es;
            win = std::move(w);
            break;
        }
        problems += (problems.empty() ? "" : "; ") + std::string("no ") + api_name(es) + " context: " + why;
    }
    if (!win) {
        error = "cannot create an OpenGL context (" + problems + ")";
        return nullptr;
    }
    // Problems next to a usable window mean that the first API failed and the fallback was taken.
    if (!problems.empty()) Log::info("window: " + problems + "; using " + api_name(win->es_));
    // The interval belongs to the current context, which the loop left current. A failure is
    // reported only when vsync was wanted, and the window is kept either way.
    if (SDL_GL_SetSwapInterval(options.vsync ? 1 : 0) != 0 && options.vsync) {
        Log::info(std::string("window: vsync unavailable: ") + SDL_GetError());
    }
    Log::info(std::string("window: ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    win->set_icon(options.icon_rgba, options.icon_size);
    if (options.fullscreen) win->set_fullscreen(true);
    return win;
}

GlApi gl_api_from_environment() {
    const char* env = std::getenv("SNOWPLOW_GL");
    if (!env) return GlApi::automatic;
    const std::string_view v(env);
    if (v == "es") return GlApi::es;
    if (v == "desktop") return GlApi::desktop;
    // The match is exact, so "ES" or a misspelling counts as automatic.
    return GlApi::automatic;
}

Window::~Window() { close(); }

glm::ivec2 Window::drawable_size() const {
    // A closed window reports 0 by 0, so a caller computing an aspect ratio has to allow for a
    // zero height.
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
    // A repeated "on" must stop here: it would save the full-screen rectangle over the windowed
    // place and size, and there would be nothing to return to.
    if (!window_ || on == is_fullscreen()) return;
    if (!on) {
        // Only the desktop method made a full-screen request, so only that one is taken back. A
        // failure is logged and the border, size and position are still restored.
        if (fullscreen_ == Fullscreen::desktop && SDL_SetWindowFullscreen(window_, 0) != 0)
            Log::warning(std::string("window: cannot leave full screen: ") + SDL_GetError());
        SDL_SetWindowBordered(window_, SDL_TRUE);
        SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
        SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
        fullscreen_ = Fullscreen::off;
        return;
    }
    // Saved before anything below alters the window; leaving full screen reads these values back.
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    if (window_manager_present(window_)) {
        if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) {
            fullscreen_ = Fullscreen::desktop;
            return;
        }
        // Control falls through from here, so a refusal ends in the same borderless window as
        // having no window manager.
        Log::warning(std::string("window: full screen refused, using a borderless window: ") + SDL_GetError());
    }
    SDL_Rect screen;
    const int display = SDL_GetWindowDisplayIndex(window_);
    // This gives up before the window has been touched, so it keeps its frame and still counts as
    // windowed.
    if (display < 0 || SDL_GetDisplayBounds(display, &screen) != 0) {
        Log::warning(std::string("window: cannot go full screen: ") + SDL_GetError());
        return;
    }
    SDL_SetWindowBordered(window_, SDL_FALSE);
    // The display's origin needn't be zero: a second screen to the right of a 1920-wide one starts
    // at x = 1920.
    SDL_SetWindowPosition(window_, screen.x, screen.y);
    SDL_SetWindowSize(window_, screen.w, screen.h);
    fullscreen_ = Fullscreen::borderless;
}

void Window::set_title(const std::string& title) {
    if (window_) SDL_SetWindowTitle(window_, title.c_str());
}

void Window::close() {
    // The context goes before the window it was made for. Clearing both pointers is what lets the
    // destructor run after an explicit close(). SDL video stays started, so a later create() finds
    // it running.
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

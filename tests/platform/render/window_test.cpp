/*
 * Takes a real window into full screen and back twice and checks its rectangle after each change.
 * The expected rectangles come from SDL's display bounds and from the place the window had at
 * first, while the measured ones come from the X server itself. Since the server may answer late,
 * each check polls until the rectangle matches or time runs out. The drawable size is checked last
 * in each round.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

#include "gl_test_env.h"

using namespace engine;

namespace {

// Where the X server really has the window (SDL may believe otherwise).
SDL_Rect x_geometry(SDL_Window* w) {
    SDL_SysWMinfo info;
    // SDL reads the version first to know which layout of the struct the caller has, so it must be
    // filled in before the query.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return {-1, -1, -1, -1};
    static void* lib = SDL_LoadObject("libX11.so.6");
    using Sync = int (*)(Display*, Bool);
    using Attributes = int (*)(Display*, ::Window, XWindowAttributes*);
    using Translate = Bool (*)(Display*, ::Window, ::Window, int, int, int*, int*, ::Window*);
    auto sync = reinterpret_cast<Sync>(SDL_LoadFunction(lib, "XSync"));
    auto attributes = reinterpret_cast<Attributes>(SDL_LoadFunction(lib, "XGetWindowAttributes"));
    auto translate = reinterpret_cast<Translate>(SDL_LoadFunction(lib, "XTranslateCoordinates"));
    Display* d = info.info.x11.display;
    // Waits until the server has handled all earlier requests; False keeps the queued events for
    // SDL to read.
    sync(d, False);
    XWindowAttributes a;
    attributes(d, info.info.x11.window, &a);
    int x = 0, y = 0;
    ::Window child;
    // A window's own x and y count from its parent, so its corner (0, 0) is translated to the root
    // window instead.
    translate(d, info.info.x11.window, DefaultRootWindow(d), 0, 0, &x, &y, &child);
    return {x, y, a.width, a.height};
}

// The X server and a window manager answer in their own time.
SDL_Rect settled_geometry(SDL_Window* w, SDL_Rect want) {
    SDL_Rect r = x_geometry(w);
    // At most 100 waits of 10 ms, about a second; the last rectangle is returned even when it
    // doesn't match, so the caller must compare it.
    for (int i = 0; i < 100 && !SDL_RectEquals(&r, &want); ++i) {
        SDL_PumpEvents();
        SDL_Delay(10);
        r = x_geometry(w);
    }
    return r;
}

}  // namespace

TEST(Window, FullScreenCoversTheDisplayAndComesBackToItsPlace) {
    REQUIRE_GL();  // also starts a private X server, without a window manager
    WindowOptions o;
    o.title = "full screen test";
    o.width = 400;
    o.height = 300;
    o.vsync = false;
    std::string error;
    auto window = engine::Window::create(o, error);
    ASSERT_TRUE(window) << error;
    SDL_Rect screen;
    ASSERT_EQ(SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window->sdl_window()), &screen), 0);
    const SDL_Rect placed = settled_geometry(window->sdl_window(), x_geometry(window->sdl_window()));
    ASSERT_EQ(placed.w, 400);
    for (int round = 0; round < 2; ++round) {
        window->set_fullscreen(true);
        EXPECT_TRUE(window->is_fullscreen());
        SDL_Rect r = settled_geometry(window->sdl_window(), screen);
        EXPECT_TRUE(SDL_RectEquals(&r, &screen)) << r.x << "," << r.y << " " << r.w << "x" << r.h;
        window->set_fullscreen(false);
        EXPECT_FALSE(window->is_fullscreen());
        r = settled_geometry(window->sdl_window(), placed);
        EXPECT_TRUE(SDL_RectEquals(&r, &placed)) << r.x << "," << r.y << " " << r.w << "x" << r.h;
        const glm::ivec2 drawn = window->drawable_size();
        EXPECT_EQ(drawn, glm::ivec2(400, 300));  // what the game draws at matches the window
    }
    window.reset();
    gl_test::gl_window()->make_current();  // the shared test window's context again
}

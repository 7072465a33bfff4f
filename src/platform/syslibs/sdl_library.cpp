// SDL2's functions that the engine calls, each looked up on its first call.
// The prototypes come from SDL's own headers, so a wrong signature here does
// not compile; a function used without a line here does not link.
#include <SDL.h>
#include <SDL_syswm.h>

#include "platform/syslibs/system_library.h"

namespace {
// Internal linkage keeps this handle private to the file: the availability check loads through it
// and each wrapper looks its function up in it. The initialisers go by position, so reordering the
// fields of Library would break this line. The name with the ABI number is tried before the plain
// one, which many systems install only with the development files.
engine::syslib::Library g_sdl{{"libSDL2-2.0.so.0", "libSDL2.so", nullptr}, nullptr, false, {}};
}  // namespace

// The gate for the wrappers below: call it and see true before using one, because a lookup without
// a loaded library ends the program with a message instead of returning an error. A failure here
// is an ordinary result that the caller can handle.
bool engine::sdl_library_available(std::string& error) {
    // Calling this again is fine, as load() does its work only when the library is not loaded yet.
    // No flag is kept here, unlike the GL entry points, whose pointers have to be filled in after
    // loading; these wrappers find their own functions later. On success `error` keeps whatever
    // the caller had in it.
    if (syslib::load(g_sdl)) return true;
    // The reason has to come from the Library object. SDL_GetError is itself one of the wrappers
    // below, so asking it after a failed load would end the program.
    error = "cannot load SDL2: " + g_sdl.error;
    return false;
}

// Defines a real function under SDL's own name, so engine code calls it with no special syntax and
// the linker finds it here. extern "C" and SDLCALL have to match SDL's declaration, and SDLCALL is
// repeated in the pointer type because caller and callee must agree on the calling convention. For
// example, the SDL_Delay line defines `void SDL_Delay(Uint32 ms)`, looks up "SDL_Delay" on the
// first call, keeps the pointer in its own static and runs `return fn (ms);`. Later calls cost
// only the static's check and an indirect call. The names in `args` must be those in `params`, in
// the same order.
#define LAZY(ret, name, params, args)                                                           \
    extern "C" ret SDLCALL name params {                                                        \
        using Fn = ret(SDLCALL*) params;                                                        \
        static const Fn fn = reinterpret_cast<Fn>(engine::syslib::symbol(g_sdl, #name));        \
        return fn args;                                                                         \
    }

// Start-up, errors, hints, time
LAZY(int, SDL_InitSubSystem, (Uint32 flags), (flags))
LAZY(void, SDL_QuitSubSystem, (Uint32 flags), (flags))
LAZY(Uint32, SDL_WasInit, (Uint32 flags), (flags))
LAZY(void, SDL_Quit, (void), ())
LAZY(const char*, SDL_GetError, (void), ())
LAZY(SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value))
LAZY(void, SDL_Delay, (Uint32 ms), (ms))
LAZY(Uint32, SDL_GetTicks, (void), ())
LAZY(Uint64, SDL_GetTicks64, (void), ())
LAZY(Uint64, SDL_GetPerformanceCounter, (void), ())
LAZY(Uint64, SDL_GetPerformanceFrequency, (void), ())
LAZY(void, SDL_GetVersion, (SDL_version * ver), (ver))
LAZY(void*, SDL_LoadObject, (const char* sofile), (sofile))
LAZY(void*, SDL_LoadFunction, (void* handle, const char* name), (handle, name))
LAZY(int, SDL_OpenURL, (const char* url), (url))
LAZY(void, SDL_DisableScreenSaver, (void), ())
LAZY(void, SDL_EnableScreenSaver, (void), ())

// Windows and displays
LAZY(SDL_Window*, SDL_CreateWindow, (const char* title, int x, int y, int w, int h, Uint32 flags),
     (title, x, y, w, h, flags))
LAZY(void, SDL_DestroyWindow, (SDL_Window * window), (window))
LAZY(void, SDL_ShowWindow, (SDL_Window * window), (window))
LAZY(void, SDL_HideWindow, (SDL_Window * window), (window))
LAZY(Uint32, SDL_GetWindowFlags, (SDL_Window * window), (window))
LAZY(void, SDL_SetWindowTitle, (SDL_Window * window, const char* title), (window, title))
LAZY(void, SDL_SetWindowIcon, (SDL_Window * window, SDL_Surface* icon), (window, icon))
LAZY(SDL_Surface*, SDL_CreateRGBSurfaceWithFormatFrom,
     (void* pixels, int width, int height, int depth, int pitch, Uint32 format),
     (pixels, width, height, depth, pitch, format))
LAZY(void, SDL_FreeSurface, (SDL_Surface * surface), (surface))
LAZY(int, SDL_SetWindowFullscreen, (SDL_Window * window, Uint32 flags), (window, flags))
LAZY(void, SDL_SetWindowBordered, (SDL_Window * window, SDL_bool bordered), (window, bordered))
LAZY(void, SDL_SetWindowPosition, (SDL_Window * window, int x, int y), (window, x, y))
LAZY(void, SDL_GetWindowPosition, (SDL_Window * window, int* x, int* y), (window, x, y))
LAZY(void, SDL_SetWindowSize, (SDL_Window * window, int w, int h), (window, w, h))
LAZY(void, SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h))
LAZY(int, SDL_GetWindowDisplayIndex, (SDL_Window * window), (window))
LAZY(int, SDL_GetWindowDisplayMode, (SDL_Window * window, SDL_DisplayMode* mode), (window, mode))
LAZY(int, SDL_SetWindowDisplayMode, (SDL_Window * window, const SDL_DisplayMode* mode), (window, mode))
LAZY(SDL_bool, SDL_GetWindowWMInfo, (SDL_Window * window, SDL_SysWMinfo* info), (window, info))
LAZY(int, SDL_GetNumVideoDisplays, (void), ())
LAZY(int, SDL_GetDisplayBounds, (int display_index, SDL_Rect* rect), (display_index, rect))
LAZY(int, SDL_GetDesktopDisplayMode, (int display_index, SDL_DisplayMode* mode), (display_index, mode))
LAZY(const char*, SDL_GetCurrentVideoDriver, (void), ())

// OpenGL contexts
LAZY(void, SDL_GL_ResetAttributes, (void), ())
LAZY(int, SDL_GL_SetAttribute, (SDL_GLattr attr, int value), (attr, value))
LAZY(int, SDL_GL_GetAttribute, (SDL_GLattr attr, int* value), (attr, value))
LAZY(SDL_GLContext, SDL_GL_CreateContext, (SDL_Window * window), (window))
LAZY(void, SDL_GL_DeleteContext, (SDL_GLContext context), (context))
LAZY(int, SDL_GL_MakeCurrent, (SDL_Window * window, SDL_GLContext context), (window, context))
LAZY(SDL_GLContext, SDL_GL_GetCurrentContext, (void), ())
LAZY(void, SDL_GL_GetDrawableSize, (SDL_Window * window, int* w, int* h), (window, w, h))
LAZY(int, SDL_GL_SetSwapInterval, (int interval), (interval))
LAZY(int, SDL_GL_GetSwapInterval, (void), ())
LAZY(void, SDL_GL_SwapWindow, (SDL_Window * window), (window))

// Events, keyboard, mouse, game controllers
LAZY(int, SDL_PollEvent, (SDL_Event * event), (event))
LAZY(int, SDL_WaitEventTimeout, (SDL_Event * event, int timeout), (event, timeout))
LAZY(void, SDL_PumpEvents, (void), ())
LAZY(const Uint8*, SDL_GetKeyboardState, (int* numkeys), (numkeys))
LAZY(Uint32, SDL_GetMouseState, (int* x, int* y), (x, y))
LAZY(int, SDL_NumJoysticks, (void), ())
LAZY(SDL_bool, SDL_IsGameController, (int joystick_index), (joystick_index))
LAZY(SDL_GameController*, SDL_GameControllerOpen, (int joystick_index), (joystick_index))
LAZY(void, SDL_GameControllerClose, (SDL_GameController * controller), (controller))
LAZY(const char*, SDL_GameControllerName, (SDL_GameController * controller), (controller))
LAZY(Sint16, SDL_GameControllerGetAxis, (SDL_GameController * controller, SDL_GameControllerAxis axis),
     (controller, axis))
LAZY(Uint8, SDL_GameControllerGetButton, (SDL_GameController * controller, SDL_GameControllerButton button),
     (controller, button))
LAZY(SDL_Joystick*, SDL_GameControllerGetJoystick, (SDL_GameController * controller), (controller))
LAZY(SDL_JoystickID, SDL_JoystickInstanceID, (SDL_Joystick * joystick), (joystick))
// Virtual pads: the tests plug and unplug them.
LAZY(int, SDL_JoystickAttachVirtualEx, (const SDL_VirtualJoystickDesc* desc), (desc))
LAZY(int, SDL_JoystickDetachVirtual, (int device_index), (device_index))
LAZY(int, SDL_JoystickSetVirtualAxis, (SDL_Joystick * joystick, int axis, Sint16 value), (joystick, axis, value))
LAZY(int, SDL_JoystickSetVirtualButton, (SDL_Joystick * joystick, int button, Uint8 value), (joystick, button, value))
LAZY(SDL_JoystickID, SDL_JoystickGetDeviceInstanceID, (int device_index), (device_index))
LAZY(SDL_GameController*, SDL_GameControllerFromInstanceID, (SDL_JoystickID id), (id))

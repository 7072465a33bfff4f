#pragma once
// The window, GL and sound libraries (SDL2, libepoxy, OpenAL) are loaded on
// first use, not when the program starts: a headless run (tests, scenarios,
// benchmarks) never maps them, nor the fifty libraries they bring along. The
// engine calls their functions as usual; the definitions in sdl_library.cpp
// and openal_library.cpp look each function up once, the first time it is
// called, and epoxy_library.cpp binds the GL entry points when it loads.
// fontconfig (fontconfig_library.cpp) the same way, on the first font looked
// up: optional, since the usual font folders still serve without it.
#include <string>

namespace engine {

// Loads the library if it is not loaded yet. False (and why) when it cannot
// be: callers then go on without a window or without sound.
bool sdl_library_available(std::string& error);
bool openal_library_available(std::string& error);
// Called before the first GL context is made.
bool epoxy_library_available(std::string& error);
// Called before the first font query; without it fonts are found by folder.
bool fontconfig_library_available(std::string& error);

namespace syslib {
struct Library {
    const char* names[3];  // file names to try, in order
    void* handle = nullptr;
    bool tried = false;
    std::string error;
};
bool load(Library& library);
// The address of `symbol`; a call before the library was found available is
// a programming error and ends the program with a message.
void* symbol(Library& library, const char* name);
}  // namespace syslib

}  // namespace engine

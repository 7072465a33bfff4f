/*
 * Opens a shared library on first need and finds functions in it; load() reports failure to its
 * caller, symbol() aborts.
 */
#include "platform/syslibs/system_library.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace engine::syslib {

bool load(Library& library) {
    // One attempt per library, whatever its outcome.
    if (library.tried) return library.handle != nullptr;
    library.tried = true;
    for (const char* name : library.names) {
        if (!name) break;
        // Global, so the libraries SDL itself opens later (GL, audio) see its symbols.
        library.handle = dlopen(name, RTLD_NOW | RTLD_GLOBAL);
        if (library.handle) return true;
        // Keeps the first name's error, as that is the preferred file.
        if (library.error.empty()) library.error = dlerror();
    }
    return false;
}

void* symbol(Library& library, const char* name) {
    if (!load(library)) {
        std::fprintf(stderr, "snowplow: %s called without its library (%s)\n", name, library.error.c_str());
        std::abort();
    }
    void* address = dlsym(library.handle, name);
    if (!address) {
        // Prints the first name, even if a later one was opened.
        std::fprintf(stderr, "snowplow: %s is missing from %s\n", name, library.names[0]);
        std::abort();
    }
    return address;
}

}  // namespace engine::syslib

// Under AddressSanitizer only: keeps Mesa's software GL driver loaded to the
// end. Leaks inside it are reported at exit, after the driver was unloaded,
// from "an unknown module" that no suppression can name; kept loaded, they
// carry the library's name and tests/sanitize/lsan.supp can suppress them.
#if defined(__SANITIZE_ADDRESS__)
#define SNOWPLOW_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SNOWPLOW_ASAN 1
#endif
#endif

#ifdef SNOWPLOW_ASAN
#include <dlfcn.h>

#include <initializer_list>

namespace {

const bool g_driver_pinned = [] {
    for (const char* path : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "/usr/lib/aarch64-linux-gnu/dri/swrast_dri.so"})
        if (dlopen(path, RTLD_LAZY | RTLD_NODELETE)) return true;
    return false;
}();

}  // namespace
#endif

#include "platform/core/engine_assert.h"

#include <cstdio>
#include <cstdlib>

namespace engine {

// Straight to stderr: the log's sinks may be what broke.
void assert_failed(const char* file, int line, const char* condition, const char* what) {
    std::fprintf(stderr, "%s:%d: engine assert failed: %s (%s)\n", file, line, what, condition);
    std::fflush(stderr);
    std::abort();
}

}  // namespace engine

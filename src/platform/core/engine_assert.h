#pragma once
// ENGINE_ASSERT(cond, "what must hold"): an invariant the engine relies on.
// On in every build but Release and MinSizeRel (CMake defines
// SNOWPLOW_ASSERTS for the others, so the game under test and the tests both
// check): a broken one writes file:line, the condition and the message to
// stderr and aborts. Off, the condition is not evaluated.

namespace engine {

[[noreturn]] void assert_failed(const char* file, int line, const char* condition, const char* what);

}  // namespace engine

#ifdef SNOWPLOW_ASSERTS
#define ENGINE_ASSERT(cond, what) \
    ((cond) ? static_cast<void>(0) : ::engine::assert_failed(__FILE__, __LINE__, #cond, what))
#else
#define ENGINE_ASSERT(cond, what) static_cast<void>(sizeof(!(cond)))
#endif

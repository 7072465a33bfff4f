#pragma once
// A GL window shared by the tests of one process. Without DISPLAY it starts
// a private Xvfb (killed at exit), so plain ctest runs the GL tests too; with
// neither, gl_window() is null and the tests skip.
#include <string>

#include "platform/render/window.h"

namespace engine::gl_test {

// Null when no GL 3.3 window can be had; `why_not()` says why.
Window* gl_window();
const std::string& why_not();

constexpr int kTestWidth = 320, kTestHeight = 240;  // pixels

}  // namespace engine::gl_test

// Skips the current test when there is no GL window.
#define REQUIRE_GL()                                                                        \
    do {                                                                                    \
        if (!::engine::gl_test::gl_window()) GTEST_SKIP() << ::engine::gl_test::why_not(); \
    } while (0)

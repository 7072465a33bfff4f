#pragma once
// Reads the default framebuffer back into a picture, for screenshots and for
// tests that look at what was drawn.
#include <string>

#include "platform/core/math.h"
#include "tools/art/image.h"

namespace engine {

// The back buffer as drawn so far this frame (call before swapping), top row
// first, alpha forced opaque. `size` is the drawable size in pixels.
art::Image capture_framebuffer(glm::ivec2 size);
// Captures and writes a PNG; false and `error` naming the file on failure.
bool save_screenshot(const std::string& path, glm::ivec2 size, std::string& error);

}  // namespace engine

/*
 * Reads the window's pixels back into a picture and writes it as a PNG; a size without area gives
 * an empty picture, which the saving step reports as an error.
 */
#include "platform/render/screenshot.h"

#include <algorithm>
#include <cstring>
#include <epoxy/gl.h>

namespace engine {

art::Image capture_framebuffer(glm::ivec2 size) {
    if (size.x <= 0 || size.y <= 0) return {};
    art::Image image(size.x, size.y);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    // Rows are packed back to back, matching the width * 4 bytes per row that the flip below
    // counts on.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    // GL rows run bottom to top; pictures run top to bottom.
    const size_t row = static_cast<size_t>(size.x) * 4;
    std::vector<uint8_t> swap(row);
    // Swaps each row with its mirror through a spare row: of 5 rows, 0 trades with 4 and 1 with 3,
    // while row 2 stays.
    for (int y = 0; y < size.y / 2; ++y) {
        uint8_t* a = &image.rgba[static_cast<size_t>(y) * row];
        uint8_t* b = &image.rgba[static_cast<size_t>(size.y - 1 - y) * row];
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
    // Blending can leave alpha below 255 in the framebuffer, which would make the saved picture
    // see-through.
    for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return image;
}

bool save_screenshot(const std::string& path, glm::ivec2 size, std::string& error) {
    const art::Image image = capture_framebuffer(size);
    if (image.empty()) {
        error = "screenshot " + path + ": nothing to capture (drawable is " + std::to_string(size.x) + "x" +
                std::to_string(size.y) + ")";
        return false;
    }
    return image.write_png(path, error);
}

}  // namespace engine

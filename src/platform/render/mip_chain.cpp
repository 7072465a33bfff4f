/*
 * Halves an RGBA image by averaging 2x2 blocks of pixels, one mip level per call; feeding the
 * result back in gives the next level, down to 1x1.
 */
#include "platform/render/mip_chain.h"

#include <algorithm>

namespace engine {

MipLevel half_level(const uint8_t* rgba, int width, int height) {
    MipLevel out;
    out.width = std::max(1, width / 2);
    out.height = std::max(1, height / 2);
    out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
    for (int y = 0; y < out.height; ++y) {
        // Clamping matters when a side is 1 pixel: a 4x1 image gives 2x1, with y0 and y1 both 0,
        // so the row is averaged with itself.
        const int y0 = std::min(y * 2, height - 1), y1 = std::min(y * 2 + 1, height - 1);
        for (int x = 0; x < out.width; ++x) {
            const int x0 = std::min(x * 2, width - 1), x1 = std::min(x * 2 + 1, width - 1);
            const uint8_t* p[4] = {rgba + (static_cast<size_t>(y0) * width + x0) * 4,
                                   rgba + (static_cast<size_t>(y0) * width + x1) * 4,
                                   rgba + (static_cast<size_t>(y1) * width + x0) * 4,
                                   rgba + (static_cast<size_t>(y1) * width + x1) * 4};
            uint8_t* d = out.rgba.data() + (static_cast<size_t>(y) * out.width + x) * 4;
            // Adding 2 rounds to nearest: 0, 0, 1, 1 gives 1, and four times 255 stays 255.
            for (int c = 0; c < 4; ++c) d[c] = static_cast<uint8_t>((p[0][c] + p[1][c] + p[2][c] + p[3][c] + 2) / 4);
        }
    }
    return out;
}

}  // namespace engine

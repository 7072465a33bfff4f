#pragma once
// Mipmap levels made on the CPU. The software GL driver builds a blit pipeline
// the first time it is asked to generate mipmaps for a texture shape, which
// cost tens of milliseconds of the first frame; a 2x2 box filter here gives
// the same levels for a fraction of that.
#include <cstdint>
#include <vector>

namespace engine {

struct MipLevel {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes
};

// The next level down: half the size in each direction (at least 1), each
// pixel the rounded mean of the 2x2 (or, at an odd edge, 2x1 / 1x1) block above it.
MipLevel half_level(const uint8_t* rgba, int width, int height);

}  // namespace engine

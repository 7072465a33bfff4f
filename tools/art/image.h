#pragma once
// An 8-bit RGBA picture in memory: what the texture generators draw into and
// what the renderer uploads. Row 0 is the top row, as in a PNG file.
#include <cstdint>
#include <string>
#include <vector>

namespace art {

struct Rgba8 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba8&) const = default;
};

// Builds a pixel from floats in 0..1 (values outside are clamped).
Rgba8 rgba_from_floats(float r, float g, float b, float a = 1.0f);

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes, rows top to bottom

    Image() = default;
    Image(int w, int h, Rgba8 fill_with = {});

    bool empty() const { return width <= 0 || height <= 0; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }

    // Out-of-range reads give transparent black; out-of-range writes are ignored.
    Rgba8 get(int x, int y) const;
    void set(int x, int y, Rgba8 c);
    void fill(Rgba8 c);
    void fill_rect(int x, int y, int w, int h, Rgba8 c);
    // Source-over blend of `c` scaled by `coverage` (0..1, e.g. anti-aliasing).
    void blend(int x, int y, Rgba8 c, float coverage = 1.0f);

    // Both return false and set `error` (naming the file) on failure.
    bool write_png(const std::string& path, std::string& error) const;
    static bool load(const std::string& path, Image& out, std::string& error);
};

}  // namespace art

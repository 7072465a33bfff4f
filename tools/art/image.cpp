/*
 * Keeps pixels as a flat RGBA byte array and supplies access, filling, blending and PNG output,
 * plus loading through stb_image. Reads and writes of single pixels go through the contains()
 * check, which lets shape code run past the edges. The stb implementation macros may be defined in
 * one source file per program, or the linker finds duplicate symbols.
 */
#include "tools/art/image.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_IMPLEMENTATION
#define STBI_FAILURE_USERMSG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace art {

namespace {
// Clamps before rounding, so out-of-range floats cannot wrap: 0.5 becomes 128 and 1.2 becomes 255.
uint8_t to_byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

Rgba8 rgba_from_floats(float r, float g, float b, float a) {
    return {to_byte(r), to_byte(g), to_byte(b), to_byte(a)};
}

// Negative sizes become 0. The buffer length uses the clamped members, which works because `width`
// and `height` are declared before `rgba` and so are initialised first.
Image::Image(int w, int h, Rgba8 fill_with)
    : width(std::max(w, 0)), height(std::max(h, 0)),
      rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    fill(fill_with);
}

Rgba8 Image::get(int x, int y) const {
    if (!contains(x, y)) return {};
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Image::set(int x, int y, Rgba8 c) {
    if (!contains(x, y)) return;
    uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

void Image::fill(Rgba8 c) {
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        rgba[i] = c.r;
        rgba[i + 1] = c.g;
        rgba[i + 2] = c.b;
        rgba[i + 3] = c.a;
    }
}

void Image::fill_rect(int x, int y, int w, int h, Rgba8 c) {
    // Clipping first keeps the loops inside the image; a zero or negative width or height leaves
    // them empty.
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + w, width), y1 = std::min(y + h, height);
    for (int yy = y0; yy < y1; ++yy)
        for (int xx = x0; xx < x1; ++xx) set(xx, yy, c);
}

// Colours are stored without alpha multiplied in, so the weighted sum is divided by the resulting
// alpha. White at coverage 0.5 over opaque black gives grey 128 with alpha 255; over transparent
// black it stays white with alpha 128.
void Image::blend(int x, int y, Rgba8 c, float coverage) {
    if (!contains(x, y)) return;
    const float sa = c.a / 255.0f * std::clamp(coverage, 0.0f, 1.0f);
    // Also keeps `out_a` above zero for the division below.
    if (sa <= 0.0f) return;
    const Rgba8 d = get(x, y);
    const float da = d.a / 255.0f;
    const float out_a = sa + da * (1.0f - sa);
    auto channel = [&](uint8_t s, uint8_t dst) {
        const float v = (s / 255.0f * sa + dst / 255.0f * da * (1.0f - sa)) / out_a;
        return to_byte(v);
    };
    set(x, y, {channel(c.r, d.r), channel(c.g, d.g), channel(c.b, d.b), to_byte(out_a)});
}

bool Image::write_png(const std::string& path, std::string& error) const {
    if (empty()) {
        error = "cannot write empty image to " + path;
        return false;
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        error = "cannot write PNG " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool Image::load(const std::string& path, Image& out, std::string& error) {
    int w = 0, h = 0, channels = 0;
    // The final 4 asks for RGBA whatever the file holds, so the buffer has w * h * 4 bytes.
    stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!pixels) {
        const char* why = stbi_failure_reason();
        error = "cannot load image " + path + ": " + (why ? why : "unknown error");
        return false;
    }
    out.width = w;
    out.height = h;
    // Copied so that stb's buffer can be freed; `out` is not touched when loading fails.
    out.rgba.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
    stbi_image_free(pixels);
    return true;
}

}  // namespace art

/*
 * Noise comes from blending hashed values at lattice corners. Every noise call ends in value2,
 * which wraps corner indices before hashing so that opposite edges agree. The seed is the only
 * state, so calls can come in any order.
 */
#include "tools/art/tile_noise.h"

#include <algorithm>
#include <cmath>

namespace art {

namespace {
uint32_t mix(uint32_t h) {
    h ^= h >> 16;
    h *= 0x7feb352dU;
    h ^= h >> 15;
    h *= 0x846ca68bU;
    h ^= h >> 16;
    return h;
}

int wrap(int i, int n) {
    // The remainder keeps the sign of i: -1 % 4 is -1, which becomes 3.
    const int m = i % n;
    return m < 0 ? m + n : m;
}

// The slope is zero at 0 and 1, so neighbouring cells join without a crease.
float smooth(float t) { return t * t * (3.0f - 2.0f * t); }
}  // namespace

float hash01(uint32_t a, uint32_t b, uint32_t c) {
    const uint32_t h = mix(a * 0x9e3779b9U ^ mix(b + 0x632be5abU) ^ mix(c * 0x85ebca6bU + 0x1b873593U));
    // Keeping 24 bits lets the float hold the integer exactly, so the result stays below 1.
    return static_cast<float>(h >> 8) / 16777216.0f;
}

float TileNoise::hash(int x, int y) const {
    return hash01(static_cast<uint32_t>(x), static_cast<uint32_t>(y), seed_);
}

float TileNoise::value2(float u, float v, int cells_u, int cells_v, uint32_t salt) const {
    cells_u = std::max(cells_u, 1);
    cells_v = std::max(cells_v, 1);
    const float x = u * static_cast<float>(cells_u);
    const float y = v * static_cast<float>(cells_v);
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const float tx = smooth(x - fx), ty = smooth(y - fy);
    auto at = [&](int cx, int cy) {
        // With 4 cells, corner 4 wraps to 0 and matches the left edge.
        return hash01(static_cast<uint32_t>(wrap(cx, cells_u)), static_cast<uint32_t>(wrap(cy, cells_v)),
                      seed_ ^ mix(salt + 1));
    };
    const float a = at(ix, iy), b = at(ix + 1, iy);
    const float c = at(ix, iy + 1), d = at(ix + 1, iy + 1);
    const float top = a + (b - a) * tx;
    const float bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

float TileNoise::value(float u, float v, int cells) const { return value2(u, v, cells, cells, 0); }

float TileNoise::fbm(float u, float v, int cells, int octaves, float gain) const {
    return fbm_stretched(u, v, cells, cells, octaves, gain);
}

float TileNoise::fbm_stretched(float u, float v, int cells_u, int cells_v, int octaves, float gain) const {
    octaves = std::clamp(octaves, 1, 8);
    float sum = 0.0f, weight = 1.0f, total = 0.0f;
    for (int o = 0; o < octaves; ++o) {
        // Doubling keeps cell counts whole, so each octave still tiles; the salt gives it
        // different corner values.
        sum += value2(u, v, cells_u << o, cells_v << o, static_cast<uint32_t>(o)) * weight;
        total += weight;
        weight *= gain;
    }
    // Three octaves at gain 0.5 total 1.75.
    return sum / total;
}

}  // namespace art

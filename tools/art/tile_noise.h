#pragma once
// Seeded value noise that wraps at the edges of the unit square, so textures
// built from it tile without seams. Same seed, same numbers, on every machine.
#include <cstdint>

namespace art {

class TileNoise {
public:
    explicit TileNoise(uint32_t seed) : seed_(seed) {}

    // Lattice hash in 0..1 for integer cell (x, y).
    float hash(int x, int y) const;
    // Smooth noise in 0..1 at (u, v) in the unit square; `cells` (>= 1) lattice
    // cells across the tile, so it repeats every 1.0 in u and v.
    float value(float u, float v, int cells) const;
    // Sum of `octaves` (1..8) layers, each twice as fine and `gain` (0..1) as
    // strong as the last; normalised to 0..1.
    float fbm(float u, float v, int cells, int octaves, float gain = 0.5f) const;
    // Same as fbm but stretched: `cells_u` across and `cells_v` down.
    float fbm_stretched(float u, float v, int cells_u, int cells_v, int octaves,
                        float gain = 0.5f) const;

private:
    float value2(float u, float v, int cells_u, int cells_v, uint32_t salt) const;
    uint32_t seed_;
};

// Deterministic hash of integers to 0..1, for per-cell choices (brick shades).
float hash01(uint32_t a, uint32_t b = 0, uint32_t c = 0);

}  // namespace art

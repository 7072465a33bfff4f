#pragma once
// A rectangular block of a terrain's height map, as read and written: rows
// run along z, columns along x.
#include <vector>

namespace engine {

struct HeightBlock {
    int width = 0;   // columns (x)
    int length = 0;  // rows (z)
    std::vector<float> values;  // row after row, 0..1 of the terrain height

    HeightBlock() = default;
    HeightBlock(int w, int l) : width(w), length(l), values(static_cast<size_t>(w) * l, 0.0f) {}
    float& at(int row, int col) { return values[static_cast<size_t>(row) * width + col]; }
    float at(int row, int col) const { return values[static_cast<size_t>(row) * width + col]; }
};

}  // namespace engine

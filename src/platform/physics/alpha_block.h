#pragma once
// A rectangular block of a terrain's texture weight map, as read and written:
// rows run along z, columns along x, and each cell holds one weight a layer.
#include <vector>

namespace engine {

struct AlphaBlock {
    int width = 0;   // columns (x)
    int length = 0;  // rows (z)
    int layers = 0;
    std::vector<float> values;  // row, column, layer

    AlphaBlock() = default;
    AlphaBlock(int w, int l, int n)
        : width(w), length(l), layers(n), values(static_cast<size_t>(w) * l * n, 0.0f) {}
    float& at(int row, int col, int layer) {
        return values[(static_cast<size_t>(row) * width + col) * layers + layer];
    }
    float at(int row, int col, int layer) const {
        return values[(static_cast<size_t>(row) * width + col) * layers + layer];
    }
};

}  // namespace engine

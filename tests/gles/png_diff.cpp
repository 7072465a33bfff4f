// png_diff A.png B.png MAX: exits 0 when the pictures have the same size and
// their mean difference per colour channel is at most MAX (0..255).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/art/image.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: png_diff A.png B.png MAX_MEAN_DIFFERENCE\n");
        return 2;
    }
    art::Image a, b;
    std::string error;
    if (!art::Image::load(argv[1], a, error) || !art::Image::load(argv[2], b, error)) {
        std::fprintf(stderr, "png_diff: %s\n", error.c_str());
        return 2;
    }
    if (a.width != b.width || a.height != b.height) {
        std::fprintf(stderr, "png_diff: %dx%d against %dx%d\n", a.width, a.height, b.width, b.height);
        return 1;
    }
    double sum = 0;
    size_t channels = 0;
    for (size_t i = 0; i < a.rgba.size(); ++i) {
        if (i % 4 == 3) continue;  // alpha
        sum += std::abs(int(a.rgba[i]) - int(b.rgba[i]));
        ++channels;
    }
    const double mean = channels ? sum / channels : 0;
    std::printf("mean difference %.3f per channel\n", mean);
    return mean <= std::atof(argv[3]) ? 0 : 1;
}

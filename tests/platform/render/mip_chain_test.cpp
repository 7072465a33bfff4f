/*
 * Checks half_level, which shrinks a picture by averaging blocks of pixels. Small pictures with
 * hand-worked answers go through it, and the size, colour and alpha that come back are compared
 * exactly. One table covers rounding and sides of odd or single length; a second test mixes colour
 * with alpha.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/render/mip_chain.h"

using namespace engine;

namespace {

std::vector<uint8_t> grey(std::initializer_list<uint8_t> values) {
    std::vector<uint8_t> out;
    for (uint8_t v : values) out.insert(out.end(), {v, v, v, 255});
    return out;
}

}  // namespace

TEST(MipChain, EachPixelIsTheRoundedMeanOfItsBlock) {
    struct Case {
        const char* what;
        int width, height;
        std::vector<uint8_t> pixels;
        int out_width, out_height;
        std::vector<uint8_t> expected;  // grey values
    };
    // By hand: (0+1+0+1)/4 is 0.5 and becomes 1; the 1x4 column gives (0+100)/2 and (50+50)/2,
    // both 50.
    const Case cases[] = {
        {"2x2 rounds half up", 2, 2, grey({0, 1, 0, 1}), 1, 1, {1}},
        {"4x2 keeps left and right apart", 4, 2, grey({0, 0, 200, 200, 0, 0, 200, 200}), 2, 1, {0, 200}},
        // An odd edge column repeats itself instead of reading past the row.
        {"3x1 clamps at the edge", 3, 1, grey({10, 30, 255}), 1, 1, {20}},
        {"1x4 halves one way only", 1, 4, grey({0, 100, 50, 50}), 1, 2, {50, 50}},
        {"1x1 stays 1x1", 1, 1, grey({77}), 1, 1, {77}},
    };
    for (const Case& c : cases) {
        const MipLevel level = half_level(c.pixels.data(), c.width, c.height);
        EXPECT_EQ(level.width, c.out_width) << c.what;
        EXPECT_EQ(level.height, c.out_height) << c.what;
        // Fatal on a mismatch, because the loop below indexes rgba by the expected length.
        ASSERT_EQ(level.rgba.size(), c.expected.size() * 4) << c.what;
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(level.rgba[i * 4], c.expected[i]) << c.what << " pixel " << i;
            EXPECT_EQ(level.rgba[i * 4 + 3], 255) << c.what << " alpha " << i;
        }
    }
}

// Red is (255+0+255+0)/4 = 127.5, so 128, although both red pixels have alpha 0: colour is not
// weighted by alpha.
TEST(MipChain, ChannelsAreFilteredSeparately) {
    // Red only on the left, alpha only on the right: neither leaks into the other channel.
    const std::vector<uint8_t> pixels = {255, 0, 0, 0, 0, 0, 0, 255, 255, 0, 0, 0, 0, 0, 0, 255};
    const MipLevel level = half_level(pixels.data(), 2, 2);
    EXPECT_EQ(level.rgba, (std::vector<uint8_t>{128, 0, 0, 128}));
}

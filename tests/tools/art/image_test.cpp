/*
 * Checks the pixel image and the painter that draws on it: access outside the bounds, blending,
 * PNG files and antialiased shapes. The images are tiny or simply filled, so expected pixels can
 * be worked out by hand. File tests write to the temp directory and remove what they wrote, and
 * failing calls must name the file in their error text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "tools/art/image.h"
#include "tools/art/painter.h"

using art::Image;
using art::Rgba8;

namespace {
std::filesystem::path temp_path(const std::string& name) {
    // The process id keeps test programs running at the same time from sharing a file.
    return std::filesystem::temp_directory_path() / ("snowplow_image_" + std::to_string(::getpid()) + "_" + name);
}
}  // namespace

TEST(Image, OutOfRangeAccessIsHarmless) {
    Image img(4, 3, {1, 2, 3, 4});
    img.set(-1, 0, {9, 9, 9, 9});
    // x = 4 is one past the end of the row. Without a bounds check it would land on (0, 1), which
    // the loop below would notice.
    img.set(4, 0, {9, 9, 9, 9});
    img.set(0, 3, {9, 9, 9, 9});
    EXPECT_EQ(img.get(-1, 0), Rgba8{});
    EXPECT_EQ(img.get(4, 2), Rgba8{});
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(img.get(x, y), (Rgba8{1, 2, 3, 4}));
    // Of the 10 by 10 area only x 2 to 3 and y 1 to 2 lie inside the image.
    img.fill_rect(2, 1, 10, 10, {5, 5, 5, 5});  // clipped to the image
    EXPECT_EQ(img.get(3, 2), (Rgba8{5, 5, 5, 5}));
    EXPECT_EQ(img.get(1, 1), (Rgba8{1, 2, 3, 4}));
    EXPECT_TRUE(Image(0, 5).empty());
    // A negative width must give no pixels, not a huge size after conversion to unsigned.
    EXPECT_TRUE(Image(-3, 5).rgba.empty());
}

TEST(Image, BlendIsSourceOver) {
    Image img(1, 1, {0, 0, 255, 255});
    img.blend(0, 0, {255, 0, 0, 255}, 0.5f);
    const Rgba8 half = img.get(0, 0);
    // Half of 255 is 127.5, so either rounding is accepted.
    EXPECT_NEAR(half.r, 128, 1);
    EXPECT_NEAR(half.b, 128, 1);
    EXPECT_EQ(half.a, 255);

    // Over transparent, colour is kept whole and only alpha is partial.
    Image clear(1, 1);
    clear.blend(0, 0, {255, 255, 255, 255}, 0.25f);
    EXPECT_EQ(clear.get(0, 0).r, 255);
    // 0.25 * 255 is 63.75.
    EXPECT_NEAR(clear.get(0, 0).a, 64, 1);
}

TEST(Image, PngRoundTrip) {
    Image img(5, 3);
    // Red follows x, green follows y and alpha varies too, so swapped axes, swapped channels or a
    // dropped alpha would show. The largest products are 200, which fit a byte.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) img.set(x, y, {uint8_t(x * 50), uint8_t(y * 100), 7, uint8_t(255 - x)});
    const auto path = temp_path("round.png");
    std::string error;
    ASSERT_TRUE(img.write_png(path.string(), error)) << error;
    Image back;
    ASSERT_TRUE(Image::load(path.string(), back, error)) << error;
    std::filesystem::remove(path);
    EXPECT_EQ(back.width, 5);
    EXPECT_EQ(back.height, 3);
    EXPECT_EQ(back.rgba, img.rgba);
}

TEST(Image, BadFilesFailWithTheirName) {
    Image out;
    std::string error;
    EXPECT_FALSE(Image::load("/nonexistent/dir/missing.png", out, error));
    EXPECT_NE(error.find("missing.png"), std::string::npos) << error;

    const auto junk = temp_path("junk.png");
    std::ofstream(junk) << "not a picture at all";
    // Cleared so that the name found below can only come from this call.
    error.clear();
    EXPECT_FALSE(Image::load(junk.string(), out, error));
    EXPECT_NE(error.find(junk.filename().string()), std::string::npos) << error;
    std::filesystem::remove(junk);

    error.clear();
    EXPECT_FALSE(Image(2, 2).write_png("/nonexistent/dir/out.png", error));
    EXPECT_NE(error.find("out.png"), std::string::npos) << error;
}

TEST(Painter, ShapesAreAntialiasedAndEraseCutsOut) {
    Image img(64, 64);
    art::Painter p(img);
    p.circle(32, 32, 20, {255, 255, 255, 255});
    EXPECT_EQ(img.get(32, 32).a, 255);
    EXPECT_EQ(img.get(2, 2).a, 0);
    // Somewhere on the rim coverage is partial.
    bool partial = false;
    // Row 32 passes through the centre and crosses the rim near x = 12 and x = 52.
    for (int x = 0; x < 64; ++x) partial |= img.get(x, 32).a > 0 && img.get(x, 32).a < 255;
    EXPECT_TRUE(partial);

    p.set_mode(art::Painter::Mode::erase);
    p.circle(32, 32, 8, {255, 255, 255, 255});
    EXPECT_EQ(img.get(32, 32).a, 0);
    // 16 pixels from the centre: outside the erased radius of 8 but still inside the disc of 20.
    EXPECT_EQ(img.get(32, 16).a, 255);
}

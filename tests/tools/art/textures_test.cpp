/*
 * Generates the game's textures by name and checks properties of the pixels instead of comparing
 * them with stored pictures. The helpers reduce an image to a mean colour, a brightness or a
 * column difference, and the tests put bounds on those numbers. Surfaces are checked for colour
 * and for tiling, icons and panels for clean shapes at the size asked. Tests that walk
 * texture_names() cover a new texture as soon as it is listed there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "tools/art/adverts.h"
#include "tools/art/textures.h"

using art::Image;

namespace {

struct Mean {
    double r = 0, g = 0, b = 0, a = 0;
};

// Averages each channel on a 0 to 1 scale. Alpha is not used as a weight, so the colour of
// transparent pixels counts in full. An empty image gives 0/0, a NaN, which fails whatever
// comparison it is used in.
Mean mean_colour(const Image& img) {
    Mean m;
    const double n = static_cast<double>(img.width) * img.height;
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
        m.r += img.rgba[i] / 255.0;
        m.g += img.rgba[i + 1] / 255.0;
        m.b += img.rgba[i + 2] / 255.0;
        m.a += img.rgba[i + 3] / 255.0;
    }
    return {m.r / n, m.g / n, m.b / n, m.a / n};
}

// The weights add up to 1, so the result stays within 0 to 1, with green counting most. They are
// applied to the stored values as they are, so the limits in the tests are on that scale too.
double luminance(const Mean& m) { return 0.2126 * m.r + 0.7152 * m.g + 0.0722 * m.b; }

Image make(std::string_view name) {
    std::optional<Image> img = art::generate_texture(name);
    EXPECT_TRUE(img.has_value()) << name;
    // A missing texture is recorded as a failure and replaced by an empty image, so the caller can
    // go on without touching an empty optional.
    return img ? *img : Image();
}

// Mean absolute difference between two columns, 0..255.
double column_difference(const Image& img, int a, int b) {
    double sum = 0;
    for (int y = 0; y < img.height; ++y) {
        const art::Rgba8 p = img.get(a, y), q = img.get(b, y);
        sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
    }
    // Three channels per row: black against white adds 765 a row, and dividing by 3 brings that to
    // 255. Alpha is left out.
    return sum / (3.0 * img.height);
}

bool is_icon(std::string_view name) { return name.starts_with("icon_"); }

}  // namespace

TEST(Textures, EveryNameGeneratesAndUnknownNamesDoNot) {
    const auto& names = art::texture_names();
    for (std::string_view n : names) {
        const Image img = make(n);
        EXPECT_FALSE(img.empty()) << n;
        EXPECT_EQ(img.rgba.size(), static_cast<size_t>(img.width) * img.height * 4) << n;
    }
    EXPECT_FALSE(art::generate_texture("no_such_texture").has_value());
    EXPECT_FALSE(art::generate_texture("").has_value());
    for (std::string_view expected : {"snow", "packed_snow", "road", "asphalt", "grass", "brick", "wood", "metal",
                                      "siren-on", "siren-off", "life_box", "icon_accelerator", "icon_brake",
                                      "icon_handbrake", "icon_steer_left", "icon_steer_right", "icon_horn",
                                      "icon_camera", "icon_pause", "icon_play", "icon_home", "icon_restart",
                                      "icon_next", "icon_lock", "icon_back", "icon_star"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
    }
}

TEST(Textures, SameNameGivesSameBytes) {
    // Both sides are generated afresh, so random state carried over from one call to the next
    // would show as a difference.
    for (std::string_view n : art::texture_names()) EXPECT_EQ(make(n).rgba, make(n).rgba) << n;
}

TEST(Textures, SnowIsBrightBlueWhiteAndRoadIsDark) {
    const Mean snow = mean_colour(make("snow"));
    EXPECT_GT(snow.r, 0.82);
    EXPECT_GT(snow.g, 0.82);
    EXPECT_GT(snow.b, 0.88);
    EXPECT_GE(snow.b, snow.r);  // a cold tint, never warm
    // The tint is limited as well, so the snow stays close to white.
    EXPECT_LT(snow.b - snow.r, 0.12);

    const Mean packed = mean_colour(make("packed_snow"));
    const Mean road = mean_colour(make("road"));
    const Mean lanes = mean_colour(make("asphalt"));
    // Packed snow has to be visibly darker than fresh snow, yet stay well above the road's upper
    // limit of 0.32.
    EXPECT_LT(luminance(packed), luminance(snow) - 0.05);
    EXPECT_GT(luminance(packed), 0.55);
    EXPECT_LT(luminance(road), 0.32);
    EXPECT_GT(luminance(road), 0.1);
    // Lane markings lift the mean a little, no more.
    EXPECT_GT(luminance(lanes), luminance(road));
    EXPECT_LT(luminance(lanes), 0.4);

    const Mean grass = mean_colour(make("grass"));
    EXPECT_GT(grass.g, grass.r);
    EXPECT_GT(grass.g, grass.b);
    const Mean brick = mean_colour(make("brick"));
    EXPECT_GT(brick.r, brick.g + 0.1);
}

TEST(Textures, AsphaltHasWhiteEdgeLinesAndADashedCentreLine) {
    const Image img = make("asphalt");
    auto bright = [&](int x, int y) { return img.get(x, y).r > 180; };
    // Edge lines run the whole height.
    int edge_rows = 0;
    // Samples the column at 5.5 percent of the width, which is 14 for a width of 256. Multiplying
    // before dividing matters, since 55 / 1000 alone is 0 in integers.
    for (int y = 0; y < img.height; ++y) edge_rows += bright(img.width * 55 / 1000, y) ? 1 : 0;
    // A fifth of the rows may be dim, so the line need not be perfectly even.
    EXPECT_GT(edge_rows, img.height * 8 / 10);
    // The centre line has gaps.
    int centre_rows = 0;
    for (int y = 0; y < img.height; ++y) centre_rows += bright(img.width / 2, y) ? 1 : 0;
    // A solid line would count nearly every row and a missing one nearly none; dashes fall between
    // the two limits.
    EXPECT_GT(centre_rows, img.height / 4);
    EXPECT_LT(centre_rows, img.height * 3 / 4);
}

TEST(Textures, SurfacesTileWithoutASeam) {
    for (std::string_view n : {"snow", "packed_snow", "road", "grass", "metal"}) {
        const Image img = make(n);
        // When the texture repeats, its last column lies right beside its first.
        const double seam = column_difference(img, img.width - 1, 0);
        const double inside = column_difference(img, img.width / 2, img.width / 2 + 1);
        // The seam is judged against two neighbouring columns in the middle. The added 2 keeps the
        // limit usable for smooth textures: an inside difference of 3 allows a seam below 8, and a
        // difference of 0 still allows one below 2.
        EXPECT_LT(seam, inside * 2.0 + 2.0) << n;
    }
}

TEST(Textures, IconsAreWhiteStrokesOnTransparent) {
    std::set<std::vector<uint8_t>> seen;
    for (std::string_view n : art::texture_names()) {
        if (!is_icon(n)) continue;
        const Image img = make(n);
        EXPECT_EQ(img.width, 128) << n;
        EXPECT_EQ(img.height, 128) << n;
        for (auto [x, y] : {std::pair{0, 0}, {127, 0}, {0, 127}, {127, 127}}) EXPECT_EQ(img.get(x, y).a, 0) << n;
        int opaque = 0, coloured = 0;
        for (int y = 0; y < img.height; ++y) {
            for (int x = 0; x < img.width; ++x) {
                const art::Rgba8 p = img.get(x, y);
                opaque += p.a == 255 ? 1 : 0;
                // Partly covered edge pixels must be pure white too, or a tinted icon would get a
                // darker rim. Fully transparent pixels are skipped because their colour is not
                // seen.
                if (p.a > 0 && (p.r != 255 || p.g != 255 || p.b != 255)) ++coloured;
            }
        }
        // Of 16384 pixels, more than 1638 and fewer than 11468 must be opaque.
        EXPECT_GT(opaque, 128 * 128 / 10) << n << " has too little ink";
        EXPECT_LT(opaque, 128 * 128 * 7 / 10) << n << " is nearly solid";
        EXPECT_EQ(coloured, 0) << n << " must be tintable white";
        // icon_reverse may look like another icon: it is neither compared nor added to the set.
        if (n != "icon_reverse") {
            EXPECT_TRUE(seen.insert(img.rgba).second) << n << " repeats another icon";
        }
    }
}

TEST(Textures, SirenLightsRedAndBlueOnlyWhenOn) {
    // Only fully opaque pixels are counted, so soft edges and any glow around the lights do not
    // matter.
    auto count = [](const Image& img, auto pred) {
        int c = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x)
                if (img.get(x, y).a == 255 && pred(img.get(x, y))) ++c;
        return c;
    };
    auto red = [](art::Rgba8 p) { return p.r > 200 && p.g < 80 && p.b < 80; };
    // Green is left free here, so lighter blues count as well; red has to be low in both other
    // channels.
    auto blue = [](art::Rgba8 p) { return p.b > 200 && p.r < 80; };
    const Image on = make("siren-on"), off = make("siren-off");
    EXPECT_GT(count(on, red), 500);
    EXPECT_GT(count(on, blue), 500);
    EXPECT_EQ(count(off, red), 0);
    EXPECT_EQ(count(off, blue), 0);
    // Equal sizes let one picture replace the other without the siren changing shape.
    EXPECT_EQ(on.width, off.width);
    EXPECT_EQ(on.height, off.height);
}

TEST(Textures, LifeBoxIsACardWithAHeart) {
    const Image img = make("life_box");
    EXPECT_EQ(img.get(img.width / 2, 10).a, 255);  // the card is opaque
    EXPECT_EQ(img.get(0, 0).a, 0);                 // with rounded corners
    // Only the left third of the card is searched, so red elsewhere does not count as the heart.
    int red = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width / 3; ++x) red += img.get(x, y).r > 200 && img.get(x, y).g < 80 ? 1 : 0;
    EXPECT_GT(red, 300);
}

TEST(Textures, HouseAdvertsAreOpaqueFullPicturesOfThreeDifferentGames) {
    std::vector<std::vector<uint8_t>> seen;
    for (int i = 0; i < art::kHouseAdverts; ++i) {
        // Each advert comes as a large picture and as a banner, and both go through the same
        // checks.
        for (const auto& [name, w, h] : {std::tuple{"house_ad_" + std::to_string(i), 512, 288},
                                         std::tuple{"house_banner_" + std::to_string(i), 512, 64}}) {
            const Image img = make(name);
            EXPECT_EQ(img.width, w) << name;
            EXPECT_EQ(img.height, h) << name;
            // Every seventh pixel both ways is enough to find a hole: 3108 samples for the large
            // picture. ASSERT stops at the first one instead of reporting each.
            for (int y = 0; y < img.height; y += 7)
                for (int x = 0; x < img.width; x += 7) ASSERT_EQ(img.get(x, y).a, 255) << name << " " << x << "," << y;
            seen.push_back(img.rgba);
        }
    }
    // Compares each pair once, so no two adverts may share their pixels.
    for (size_t a = 0; a < seen.size(); ++a)
        for (size_t b = a + 1; b < seen.size(); ++b) EXPECT_NE(seen[a], seen[b]) << a << " " << b;
    EXPECT_EQ(make("GamePlay/life box").rgba, make("life_box").rgba);  // the life box by its resource name
}

// Shape-drawn pictures come at the size they are shown: edges stay one pixel
// soft at any size (an enlarged copy would smear them over several pixels),
// and the shape is the same one at every size.
TEST(Textures, ShapeDrawnPicturesAreSharpAtTheSizeAsked) {
    auto soft = [](const Image& img, int x, int y) {
        // Alpha within 8 of either end counts as solid or empty, so small rounding differences are
        // not taken for edges.
        const int a = img.get(x, y).a;
        return a > 8 && a < 247;
    };
    // Soft pixels with soft neighbours on all four sides: a smeared edge.
    auto smeared_share = [&](const Image& img) {
        int all = 0, smeared = 0;
        // The outermost rows and columns are left out because the four neighbours of each pixel
        // are read.
        for (int y = 1; y + 1 < img.height; ++y)
            for (int x = 1; x + 1 < img.width; ++x) {
                if (!soft(img, x, y)) continue;
                ++all;
                smeared += soft(img, x - 1, y) && soft(img, x + 1, y) && soft(img, x, y - 1) && soft(img, x, y + 1);
            }
        // A picture without any soft pixels gives 0 instead of dividing by zero.
        return all ? static_cast<double>(smeared) / all : 0.0;
    };
    for (std::string_view n : art::texture_names()) {
        if (!is_icon(n)) continue;
        ASSERT_TRUE(art::drawn_at_any_size(n)) << n;
        const Image small = *art::generate_texture(n, 128, 128);
        const Image large = *art::generate_texture(n, 384, 384);
        ASSERT_EQ(large.width, 384) << n;
        ASSERT_EQ(large.height, 384) << n;
        // On a one pixel edge hardly any soft pixel has soft neighbours on all four sides, while
        // enlarging 128 to 384 would surround many of them.
        EXPECT_LT(smeared_share(large), 0.05) << n;
        double diff = 0;  // the large one shrunk 3:1 matches the small one
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                int sum = 0;
                // k walks a 3 by 3 block, with k % 3 as the column and k / 3 as the row: k = 5
                // reads (3x + 2, 3y + 1). The sum over 9 is the shrunken pixel.
                for (int k = 0; k < 9; ++k) sum += large.get(3 * x + k % 3, 3 * y + k / 3).a;
                diff += std::abs(sum / 9.0 - small.get(x, y).a);
            }
        // An average difference below 6 out of 255 leaves room for rounding at the edges but not
        // for a shape that moved or changed its proportions.
        EXPECT_LT(diff / (128 * 128), 6.0) << n;
    }
    EXPECT_FALSE(art::drawn_at_any_size("snow"));
    EXPECT_EQ(art::generate_texture("snow", 64, 64)->width, 256);  // surfaces keep their own size
}

TEST(Textures, RoundedPanelIsMadeAtItsSizeWithItsCorners) {
    struct Case {
        int w, h;
        float radius;
    };
    // The last case asks for a radius of 30 on a panel 20 high, more than its sides allow.
    for (const Case& c : {Case{174, 174, 27}, Case{174, 270, 27}, Case{480, 90, 9}, Case{40, 20, 30}}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " r" << c.radius);
        const Image img = art::rounded_panel(c.w, c.h, c.radius);
        ASSERT_EQ(img.width, c.w);
        ASSERT_EQ(img.height, c.h);
        EXPECT_EQ(img.get(0, 0).a, 0);
        EXPECT_EQ(img.get(c.w - 1, c.h - 1).a, 0);
        EXPECT_EQ(img.get(c.w / 2, c.h / 2).a, 255);
        // 250 instead of 255 leaves a little room for softening on the border pixels.
        EXPECT_GE(img.get(c.w / 2, 0).a, 250);  // the sides reach the border
        EXPECT_GE(img.get(0, c.h / 2).a, 250);
        // The four cases give 27, 27, 9 and 10.
        const int r = static_cast<int>(std::min({c.radius, c.w / 2.0f, c.h / 2.0f}));  // never more than half a side
        // (r, r) is the centre of the corner's arc, so it is inside the panel.
        EXPECT_EQ(img.get(r, r).a, 255);
        // Close to the corner lies outside the arc: for r = 27 the point (5, 5) is about 31 from
        // the centre.
        EXPECT_EQ(img.get(r / 5, r / 5).a, 0);
    }
}

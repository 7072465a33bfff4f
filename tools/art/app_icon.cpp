/*
 * Draws the two application icons as layered shapes, back to front, so later shapes cover earlier
 * ones. Both drawings use coordinates on a 256-unit grid, and Scaled multiplies them by size / 256
 * before passing them to the Painter. The overload taking only a size draws the snow icon; the one
 * taking a name chooses between it and farm_icon() and gives nothing for other names.
 */
#include "tools/art/app_icon.h"

#include <algorithm>

#include "tools/art/painter.h"

namespace art {

namespace {
// The design grid is 256 x 256; every coordinate is scaled to the real size.
struct Scaled {
    Painter& p;
    float k;
    void rect(float x, float y, float w, float h, float r, Rgba8 c) { p.rounded_rect(x * k, y * k, w * k, h * k, r * k, c); }
    void circle(float x, float y, float r, Rgba8 c) { p.circle(x * k, y * k, r * k, c); }
    void line(float x0, float y0, float x1, float y1, float w, Rgba8 c) {
        // Thin lines are held at one pixel: a width of 10 at size 16 would be 0.625 pixels.
        p.line(x0 * k, y0 * k, x1 * k, y1 * k, std::max(w * k, 1.0f), c);
    }
    void polygon(std::initializer_list<Point> pts, Rgba8 c) {
        std::vector<Point> out;
        for (Point q : pts) out.push_back({q.x * k, q.y * k});
        p.polygon(out, c);
    }
};

constexpr Rgba8 kSky{70, 130, 200, 255};
constexpr Rgba8 kSnow{245, 248, 255, 255};
constexpr Rgba8 kShade{200, 214, 232, 255};
constexpr Rgba8 kBody{240, 120, 20, 255};
constexpr Rgba8 kDark{40, 44, 52, 255};
constexpr Rgba8 kGlass{170, 210, 240, 255};
constexpr Rgba8 kBlade{250, 200, 40, 255};
}  // namespace

Image app_icon(int size) {
    size = std::clamp(size, 16, 1024);
    Image image(size, size);
    Painter painter(image);
    // At size 64 the factor is 0.25, so the 240-unit background becomes 60 pixels wide with a
    // margin of 2.
    Scaled s{painter, size / 256.0f};
    s.rect(8, 8, 240, 240, 48, kSky);
    // Snowfield with a drift the blade pushes up.
    s.rect(8, 166, 240, 82, 48, kSnow);
    // Squares off the rounded top corners so the snow meets the sky in a straight line; the bottom
    // keeps its rounding.
    s.rect(8, 166, 240, 40, 0, kSnow);
    s.circle(38, 170, 28, kShade);
    // Drawn over the shaded circle and off its centre, leaving a crescent of shade at the upper
    // left.
    s.circle(50, 174, 20, kSnow);
    // Truck: body, cab, window, wheels, blade.
    s.rect(112, 112, 112, 50, 8, kBody);
    s.rect(136, 76, 56, 48, 8, kBody);
    s.rect(146, 84, 36, 26, 4, kGlass);
    s.circle(136, 170, 18, kDark);
    s.circle(200, 170, 18, kDark);
    s.line(112, 140, 84, 140, 10, kDark);
    s.polygon({{64, 104}, {92, 112}, {92, 184}, {60, 180}}, kBlade);
    // A few flakes, only where they still read.
    if (size >= 48) {
        // At 48 pixels a flake's radius is about 1.3 pixels.
        for (Point f : {Point{60, 48}, Point{110, 36}, Point{210, 44}, Point{36, 96}})
            s.circle(f.x, f.y, 7, kSnow);
    }
    return image;
}

namespace {
constexpr Rgba8 kMeadow{104, 170, 70, 255};
constexpr Rgba8 kTrack{150, 112, 70, 255};
constexpr Rgba8 kBarnRed{180, 60, 45, 255};
constexpr Rgba8 kSlat{235, 225, 205, 255};
constexpr Rgba8 kCowWhite{250, 250, 245, 255};
constexpr Rgba8 kCowBlack{35, 35, 38, 255};
constexpr Rgba8 kCowPink{235, 170, 170, 255};
constexpr Rgba8 kSummerSky{90, 160, 225, 255};
constexpr Rgba8 kSun{255, 215, 80, 255};

Image farm_icon(int size) {
    size = std::clamp(size, 16, 1024);
    Image image(size, size);
    Painter painter(image);
    Scaled s{painter, size / 256.0f};
    s.rect(8, 8, 240, 240, 48, kSummerSky);
    s.rect(8, 160, 240, 88, 48, kMeadow);
    s.rect(8, 160, 240, 40, 0, kMeadow);
    // The track spans y 196 to 212, and the wheels reach down to 206, so they stand on it.
    s.rect(8, 196, 240, 16, 0, kTrack);
    s.circle(206, 52, 22, kSun);
    // Truck: slatted red box, cab, window, wheels.
    s.rect(24, 104, 124, 78, 8, kBarnRed);
    // A slat is 0.75 pixels high at size 32.
    if (size >= 32)
        for (float y : {120.0f, 140.0f, 160.0f}) s.rect(32, y, 108, 6, 2, kSlat);
    s.rect(152, 116, 60, 66, 10, kBody);
    s.rect(162, 126, 38, 24, 4, kGlass);
    s.circle(58, 188, 18, kDark);
    s.circle(186, 188, 18, kDark);
    // The cow looking out over the tailgate.
    s.rect(50, 66, 64, 40, 12, kCowWhite);
    s.circle(68, 80, 9, kCowBlack);
    s.circle(98, 92, 7, kCowBlack);
    s.rect(104, 54, 34, 32, 10, kCowWhite);
    s.rect(110, 72, 28, 16, 7, kCowPink);
    s.circle(114, 64, 4, kCowBlack);
    s.circle(130, 64, 4, kCowBlack);
    return image;
}
}  // namespace

std::optional<Image> app_icon(std::string_view name, int size) {
    if (name == "snowplow") return app_icon(size);
    if (name == "farmtransport") return farm_icon(size);
    return std::nullopt;
}

}  // namespace art

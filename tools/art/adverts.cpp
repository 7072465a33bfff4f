/*
 * Paints one of three 512x288 scenes, or the 512x64 strip that goes with it, picked by a number
 * that wraps round. Both entry points take their colours from look_of(), so a picture and its
 * banner match. For a picture, sky() fills the Image directly, a Painter on the same Image then
 * draws the scene, and frame() adds the button last. Later shapes cover earlier ones, so the order
 * of calls is part of the drawing.
 */
#include "tools/art/adverts.h"

#include <algorithm>
#include <cmath>

#include "tools/art/painter.h"

namespace art {

namespace {

// Colours of one advert. The accent paints the main subject (car body, hull or animal coat) and
// the round badge on the banner.
struct Look {
    Rgba8 sky_top, sky_bottom, ground, accent;
};

// Expects a number already wrapped to 0..2; the default branch serves 2.
Look look_of(int which) {
    switch (which) {
        case 0: return {rgba_from_floats(0.98f, 0.55f, 0.2f), rgba_from_floats(1.0f, 0.85f, 0.45f),
                        rgba_from_floats(0.35f, 0.33f, 0.36f), rgba_from_floats(0.9f, 0.1f, 0.12f)};
        case 1: return {rgba_from_floats(0.2f, 0.55f, 0.95f), rgba_from_floats(0.7f, 0.9f, 1.0f),
                        rgba_from_floats(0.05f, 0.4f, 0.7f), rgba_from_floats(1.0f, 0.95f, 0.9f)};
        default: return {rgba_from_floats(0.45f, 0.75f, 0.95f), rgba_from_floats(0.95f, 0.95f, 0.75f),
                         rgba_from_floats(0.35f, 0.65f, 0.25f), rgba_from_floats(0.85f, 0.55f, 0.15f)};
    }
}

// Blends two pixels per channel, alpha included. `y - x` is computed as int, so it may be
// negative: from 200 to 100 at t = 0.25 gives 175. `t` must stay in 0..1 or the result can leave
// the byte range.
Rgba8 mix(Rgba8 a, Rgba8 b, float t) {
    auto m = [t](uint8_t x, uint8_t y) { return static_cast<uint8_t>(std::lround(x + (y - x) * t)); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

// `horizon` is a fraction of the height. At 288 rows and 0.6 the limit is 172.8, so rows 0 to 172
// carry the gradient and row 173 starts the flat ground.
void sky(Image& img, const Look& l, float horizon) {
    for (int y = 0; y < img.height; ++y) {
        // Reaches 1 at the horizon, so the gradient spans the visible sky and not the whole
        // picture.
        const float t = std::min(1.0f, static_cast<float>(y) / (horizon * static_cast<float>(img.height)));
        img.fill_rect(0, y, img.width, 1, y < horizon * img.height ? mix(l.sky_top, l.sky_bottom, t) : l.ground);
    }
}

// (x, y) is near the roof line, not the centre: the body starts 10 units below it and the wheels
// reach down to y + 51 * s (38 to the hub plus a radius of 13).
void race_car(Painter& p, float x, float y, float s, Rgba8 body) {
    p.rounded_rect(x, y + 10 * s, 120 * s, 28 * s, 10 * s, body);
    p.polygon({{x + 30 * s, y + 12 * s}, {x + 50 * s, y - 6 * s}, {x + 84 * s, y - 6 * s}, {x + 98 * s, y + 12 * s}},
              body, 3 * s);
    p.rounded_rect(x + 52 * s, y - 2 * s, 28 * s, 12 * s, 3 * s, rgba_from_floats(0.75f, 0.9f, 1.0f));
    for (float wx : {x + 26 * s, x + 94 * s}) {
        p.circle(wx, y + 38 * s, 13 * s, rgba_from_floats(0.1f, 0.1f, 0.12f));
        p.circle(wx, y + 38 * s, 5 * s, rgba_from_floats(0.7f, 0.72f, 0.75f));
    }
}

void lap_race(Image& img, Painter& p, const Look& l, float s) {
    const float w = static_cast<float>(img.width), h = static_cast<float>(img.height);
    // The track's far edge sits at 0.58 of the height, just above the 0.6 horizon, so no strip of
    // ground shows between track and sky.
    p.polygon({{0, h}, {w * 0.35f, h * 0.58f}, {w * 0.65f, h * 0.58f}, {w, h}}, rgba_from_floats(0.22f, 0.22f, 0.25f));
    for (int i = 0; i < 6; ++i) {  // centre dashes narrowing to the horizon
        const float t = static_cast<float>(i) / 6;
        // The left edge is offset by half the dash width, (12 - 8t) / 2 = 6 - 4t, which keeps each
        // dash centred on the picture.
        p.rounded_rect(w * 0.5f - (6 - 4 * t) * s, h * (0.6f + 0.4f * t), (12 - 8 * t) * s, 10 * s * (1 - t * 0.5f), 2,
                       rgba_from_floats(1, 1, 1, 0.85f));
    }
    // Draws just the dark squares, where cx + cy is even; the sky shows through as the light ones.
    for (int cx = 0; cx < 8; ++cx)  // chequered flag
        for (int cy = 0; cy < 5; ++cy)
            if ((cx + cy) % 2 == 0) img.fill_rect(static_cast<int>(w * 0.78f + cx * 8 * s), static_cast<int>(h * 0.12f + cy * 8 * s),
                                                  static_cast<int>(8 * s), static_cast<int>(8 * s), rgba_from_floats(0.1f, 0.1f, 0.1f));
    p.line(w * 0.78f, h * 0.12f, w * 0.78f, h * 0.45f, 3 * s, rgba_from_floats(0.3f, 0.3f, 0.3f));
    race_car(p, w * 0.28f, h * 0.62f, s * 1.2f, l.accent);
}

void boat(Image& img, Painter& p, const Look& l, float s) {
    const float w = static_cast<float>(img.width), h = static_cast<float>(img.height);
    p.circle(w * 0.8f, h * 0.2f, 26 * s, rgba_from_floats(1.0f, 0.93f, 0.5f));
    // Angles run clockwise from +x with y down, so 200 to 340 passes through 270, the top of the
    // circle, and gives a hump.
    for (int i = 0; i < 5; ++i)
        p.arc(w * (0.1f + 0.2f * static_cast<float>(i)), h * 0.75f, 40 * s, 4 * s, 200, 340, rgba_from_floats(0.8f, 0.95f, 1.0f, 0.7f));
    p.polygon({{w * 0.3f, h * 0.55f}, {w * 0.7f, h * 0.55f}, {w * 0.62f, h * 0.68f}, {w * 0.36f, h * 0.68f}}, l.accent, 4 * s);
    p.rounded_rect(w * 0.42f, h * 0.45f, w * 0.14f, h * 0.1f, 4 * s, rgba_from_floats(0.9f, 0.2f, 0.15f));
    p.polygon({{w * 0.52f, h * 0.12f}, {w * 0.52f, h * 0.44f}, {w * 0.68f, h * 0.44f}}, rgba_from_floats(1, 1, 1, 0.95f));
    (void)img;
}

void animal_rider(Image& img, Painter& p, const Look& l, float s) {
    const float w = static_cast<float>(img.width), h = static_cast<float>(img.height);
    p.circle(w * 0.15f, h * 0.2f, 24 * s, rgba_from_floats(1.0f, 0.9f, 0.4f));
    // Both hill circles have their centres below the picture. Here that is y = 360 with radius
    // 230.4, so the crest shows from about row 130 down.
    p.circle(w * 0.3f, h * 1.25f, w * 0.45f, rgba_from_floats(0.3f, 0.6f, 0.22f));
    p.circle(w * 0.85f, h * 1.3f, w * 0.45f, rgba_from_floats(0.4f, 0.7f, 0.28f));
    const Rgba8 coat = l.accent, dark = rgba_from_floats(0.3f, 0.18f, 0.08f);
    const float x = w * 0.42f, y = h * 0.5f;
    p.rounded_rect(x, y, 110 * s, 40 * s, 18 * s, coat);                                  // body
    p.polygon({{x + 90 * s, y + 10 * s}, {x + 120 * s, y - 36 * s}, {x + 140 * s, y - 28 * s}, {x + 110 * s, y + 18 * s}}, coat, 6 * s);
    // Legs start at y + 34 * s, inside the 40-unit body, so no gap opens between them.
    for (float lx : {x + 10 * s, x + 30 * s, x + 78 * s, x + 96 * s}) p.line(lx, y + 34 * s, lx, y + 74 * s, 8 * s, dark);
    p.line(x - 4 * s, y + 8 * s, x - 22 * s, y + 36 * s, 6 * s, dark);                   // tail
    p.circle(x + 55 * s, y - 22 * s, 11 * s, rgba_from_floats(0.95f, 0.8f, 0.65f));      // rider
    p.rounded_rect(x + 46 * s, y - 12 * s, 18 * s, 26 * s, 6 * s, rgba_from_floats(0.2f, 0.35f, 0.8f));
    (void)img;
}

// Placed by fractions of the picture size. The triangle's tip is at 0.88 of the height, the middle
// of the button: 0.82 + 0.12 / 2.
void frame(Painter& p, const Image& img, float s) {
    const float w = static_cast<float>(img.width), h = static_cast<float>(img.height);
    p.rounded_rect(w * 0.06f, h * 0.82f, w * 0.26f, h * 0.12f, 8 * s, rgba_from_floats(0.15f, 0.75f, 0.3f));  // "install"
    p.polygon({{w * 0.1f, h * 0.855f}, {w * 0.1f, h * 0.905f}, {w * 0.135f, h * 0.88f}}, rgba_from_floats(1, 1, 1));
}

}  // namespace

Image house_advert_image(int which) {
    // `%` keeps the sign of its left side, so the added count makes negatives wrap too: -1 gives
    // -1, then 2, and stays 2.
    which = ((which % kHouseAdverts) + kHouseAdverts) % kHouseAdverts;
    Image img(512, 288);
    const Look l = look_of(which);
    sky(img, l, 0.6f);
    // Holds a reference to `img`, so what it draws lands in the image returned below.
    Painter p(img);
    const float s = 1.0f;
    if (which == 0) lap_race(img, p, l, s);
    else if (which == 1) boat(img, p, l, s);
    else animal_rider(img, p, l, s);
    frame(p, img, s);
    return img;
}

Image house_banner_image(int which) {
    which = ((which % kHouseAdverts) + kHouseAdverts) % kHouseAdverts;
    const Look l = look_of(which);
    Image img(512, 64);
    for (int x = 0; x < img.width; ++x)
        img.fill_rect(x, 0, 1, img.height, mix(l.sky_top, l.sky_bottom, static_cast<float>(x) / static_cast<float>(img.width)));
    Painter p(img);
    p.rounded_rect(1, 1, 510, 62, 6, rgba_from_floats(1, 1, 1, 0.25f));
    // This opaque panel covers the gradient except for a rim about 4 pixels wide, so badge and
    // button get an even background.
    p.rounded_rect(4, 4, 504, 56, 5, mix(l.sky_top, l.ground, 0.3f));
    p.circle(32, 32, 22, l.accent);  // the game's badge
    p.rounded_rect(420, 16, 80, 32, 8, rgba_from_floats(0.15f, 0.75f, 0.3f));
    p.polygon({{452, 22}, {452, 42}, {468, 32}}, rgba_from_floats(1, 1, 1));
    return img;
}

}  // namespace art

/*
 * Draws surfaces, icons and sprites from code and hands them out by name. A surface function gives
 * surface() a colour formula that runs once per pixel, while icons, panels and most sprites are
 * built from Painter shapes. All the named pictures meet in entries(), a table of names and makers
 * built on first use, which generate_texture() searches. The overload with a width and height asks
 * icon_named() first, so only icons follow the requested size. Pictures are not kept: a lookup
 * draws its picture again.
 */
#include "tools/art/textures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>

#include "tools/art/adverts.h"
#include "tools/art/painter.h"
#include "tools/art/tile_noise.h"

namespace art {

namespace {

constexpr int kSurfaceSize = 256;  // pixels per side of the tileable surfaces
// Also the grid on which the icon drawings are laid out as literal coordinates. Changing it alone
// would change their scale in icon_image(), not their detail.
constexpr int kIconSize = 128;     // pixels per side of HUD icons

struct Rgb {
    float r, g, b;
};

Rgb mix(Rgb a, Rgb b, float t) {
    // Callers may pass a weight outside 0..1; the result then stays at one of the two colours
    // instead of running past it.
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// A factor above 1 can push a channel past 1; rgba_from_floats() clamps it when surface() writes
// the pixel.
Rgb scale(Rgb c, float k) { return {c.r * k, c.g * k, c.b * k}; }

// Eased step from 0 at e0 to 1 at e1. The edges must differ, since their difference is the
// divisor. With edges 0.06 and 0.10, x = 0.07 gives t = 0.25 and a result of about 0.16.
float smoothstep(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Distance in u from `centre` on a tile that wraps at 1.
float wrapped_distance(float u, float centre) {
    // Both arguments must lie in 0..1. For u = 0.95 and centre 0.1 the direct distance is 0.85,
    // but the way across the seam is 0.15, and the shorter one wins.
    const float d = std::abs(u - centre);
    return std::min(d, 1.0f - d);
}

// Fills one opaque tile by calling shade for each pixel. u and v are taken at pixel centres, from
// about 0.002 to 0.998, so they never reach 1 and a cell index such as int(v * kRows) stays below
// kRows. x and y are passed along for speckles that are hashed per pixel.
Image surface(const std::function<Rgb(float u, float v, int x, int y)>& shade) {
    Image img(kSurfaceSize, kSurfaceSize);
    for (int y = 0; y < kSurfaceSize; ++y) {
        for (int x = 0; x < kSurfaceSize; ++x) {
            const float u = (x + 0.5f) / kSurfaceSize, v = (y + 0.5f) / kSurfaceSize;
            const Rgb c = shade(u, v, x, y);
            img.set(x, y, rgba_from_floats(c.r, c.g, c.b, 1.0f));
        }
    }
    return img;
}

// Grey asphalt shared by the plain road and the one with lane markings. With both noises at 0.5, k
// is 0.19 + 0.03 = 0.22; a light stone lifts that to 0.32 and a pit lowers it to 0.16.
Rgb asphalt_at(const TileNoise& n, float u, float v, int x, int y) {
    const float coarse = n.fbm(u, v, 4, 4);
    const float grain = n.value(u, v, 128);
    float k = 0.19f + 0.06f * coarse + 0.05f * (grain - 0.5f);
    // Hashing the pixel position instead of u and v keeps a stone exactly one pixel in size.
    const float stone = hash01(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 77);
    if (stone > 0.985f) k += 0.10f;        // light aggregate
    else if (stone < 0.02f) k -= 0.06f;    // pits
    return {k, k, k * 1.04f};
}

Rgba8 white(float alpha = 1.0f) { return rgba_from_floats(1, 1, 1, alpha); }

}  // namespace

Image snow_texture() {
    const TileNoise n(1101);
    return surface([&](float u, float v, int x, int y) {
        const float soft = n.fbm(u, v, 4, 5, 0.55f);
        const float drift = n.fbm_stretched(u, v, 2, 6, 3);
        // Wide enough a range that the field reads as snow at a distance, not as a white void.
        const float k = 0.82f + 0.13f * soft + 0.06f * drift;
        // With soft and drift at 0.5, k is 0.915 and the pixel about (0.88, 0.90, 0.95). Blue is
        // raised most, so it is the channel that needs the cap at 1.
        Rgb c{k * 0.965f, k * 0.98f, std::min(1.0f, k * 1.02f + 0.02f)};
        // Squaring keeps the tint to the low spots: soft = 0.2 mixes in 38% of the blue, soft =
        // 0.8 only about 2%.
        c = mix(c, Rgb{0.76f, 0.84f, 0.97f}, std::pow(1.0f - soft, 2.0f) * 0.6f);  // blue shade in hollows
        if (hash01(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 5) > 0.996f) c = {1, 1, 1};  // glints
        return c;
    });
}

Image packed_snow_texture() {
    const TileNoise n(2202);
    return surface([&](float u, float v, int, int) {
        const float soft = n.fbm(u, v, 4, 5);
        const float k = 0.76f + 0.08f * soft;
        Rgb c{k * 0.97f, k * 0.985f, k * 1.03f};
        // Two tyre ruts down the tile, each with a chevron tread.
        for (float centre : {0.27f, 0.73f}) {
            // The ruts fade out 0.10 from their centres, so they span at most 0.17 to 0.37 and
            // 0.63 to 0.83 and stay clear of the tile's edges.
            const float d = wrapped_distance(u, centre);
            const float rut = 1.0f - smoothstep(0.06f, 0.10f, d);
            const float across = (u - centre) / 0.08f;
            // Sixteen treads per tile, a whole number, so the pattern meets itself at the top and
            // bottom edges. The absolute value shifts the phase equally on both sides of the
            // centre, which bends each bar into a V. At v = 0.02 the phase is 0.32 on the centre
            // line, inside the 0.35 limit, but 0.92 at across = 1, outside it.
            const float tread = std::fmod(v * 16.0f + std::abs(across) * 0.6f, 1.0f) < 0.35f ? 1.0f : 0.0f;
            const float wobble = n.value(u, v, 32);
            // The tread and the wobble are multiplied by rut as well, so neither shows outside the
            // rut.
            const float dark = rut * (0.14f + 0.05f * tread + 0.04f * wobble);
            c = scale(c, 1.0f - dark);
        }
        return c;
    });
}

// A garden path under trodden snow: greyer and bluer than the snowfield, with
// boot prints scattered along it, so the way reads before it is plowed.
Image garden_path_texture() {
    const TileNoise n(2303);
    return surface([&](float u, float v, int, int) {
        const float soft = n.fbm(u, v, 4, 5);
        // Dark enough against the lawn's snow that the way round reads from the driving seat.
        const float k = 0.60f + 0.07f * soft;
        Rgb c{k * 0.90f, k * 0.95f, k * 1.06f};
        // Boot prints: small ovals on a loose grid of eight by eight per tile.
        const float gu = u * 8.0f, gv = v * 8.0f;
        // The whole part names the cell and is hashed to decide whether it holds a print; the
        // fraction left over gives the position inside it.
        const int cu = static_cast<int>(gu), cv = static_cast<int>(gv);
        if (hash01(static_cast<uint32_t>(cu), static_cast<uint32_t>(cv), 23) > 0.55f) {
            // Scaled so that the oval's rim lies at du * du + dv * dv = 1. Its radii are 0.16 by
            // 0.3 of a 32-pixel cell, about 5 by 10 pixels. It stays within its own cell, so
            // neighbouring cells need no check.
            const float du = (gu - cu - 0.5f) / 0.16f, dv = (gv - cv - 0.5f) / 0.3f;
            c = scale(c, 1.0f - 0.06f * (1.0f - smoothstep(0.5f, 1.0f, du * du + dv * dv)));
        }
        return c;
    });
}

// Wet stone flags in a running bond with slush in the joints: the ground a
// plow has cleared, dark against the snow and the trodden path.
Image paving_texture() {
    const TileNoise n(2404);
    constexpr int kRows = 3, kColumns = 2;  // flags per tile
    return surface([&](float u, float v, int x, int y) {
        const float fv = v * kRows;
        const int row = static_cast<int>(fv);
        // Odd rows shift by half a flag, which staggers the upright joints.
        const float fu = u * kColumns + (row % 2 ? 0.5f : 0.0f);
        // The shift can carry fu past the last column, so the index wraps. In row 1, u = 0.9 gives
        // fu = 2.3 and column 0, the same as u = 0.1 with fu = 0.7: the two halves of a flag cut
        // by the tile edge get one shade.
        const int col = static_cast<int>(fu) % kColumns;
        // Distance to the nearer upright edge in flag widths: fu = 2.3 gives 0.3.
        const float ex = std::min(fu - std::floor(fu), std::ceil(fu) - fu);
        const float ey = std::min(fv - row, 1.0f - (fv - row));
        const float shade = 0.88f + 0.24f * hash01(static_cast<uint32_t>(col), static_cast<uint32_t>(row), 41);
        const float grain = n.fbm(u, v, 16, 3);
        Rgb c = scale(Rgb{0.33f, 0.32f, 0.31f}, shade * (0.85f + 0.3f * grain));
        c = mix(c, Rgb{0.62f, 0.66f, 0.72f}, smoothstep(0.6f, 0.85f, n.fbm(u, v, 4, 3)) * 0.5f);  // slush
        // Flags are wider than they are high, so dividing by the counts turns both distances back
        // into tile units and makes the joints equally wide in both directions. The joint is full
        // up to 0.01, about 2.6 pixels, and gone at 0.025.
        const float joint = 1.0f - smoothstep(0.01f, 0.025f, std::min(ex / kColumns, ey / kRows));
        c = mix(c, Rgb{0.55f, 0.58f, 0.62f}, joint * 0.6f);
        if (hash01(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 43) > 0.995f) c = {0.9f, 0.92f, 0.95f};  // flakes
        return c;
    });
}

Image road_texture() {
    const TileNoise n(3303);
    return surface([&](float u, float v, int x, int y) { return asphalt_at(n, u, v, x, y); });
}

Image asphalt_lanes_texture() {
    // Same seed as road_texture(), so the asphalt under the markings matches the plain road pixel
    // for pixel. The wear uses its own noise and leaves that ground alone.
    const TileNoise n(3303);
    const TileNoise wear(3404);
    return surface([&](float u, float v, int x, int y) {
        Rgb c = asphalt_at(n, u, v, x, y);
        const bool edge = (u > 0.04f && u < 0.07f) || (u > 0.93f && u < 0.96f);
        // The dash covers v from 0.125 to 0.625, half the tile. Repeated down a road, dash and gap
        // come out equally long.
        const bool centre = std::abs(u - 0.5f) < 0.016f && v > 0.125f && v < 0.625f;
        if (edge || centre) {
            const float worn = wear.fbm(u, v, 16, 3);
            // Where the wear noise is 0.32 or lower, a fifth of the asphalt colour shows through
            // the line.
            c = mix(c, Rgb{0.92f, 0.92f, 0.90f}, worn > 0.32f ? 1.0f : 0.8f);
        }
        return c;
    });
}

Image grass_texture() {
    const TileNoise n(4404);
    return surface([&](float u, float v, int, int) {
        const float patches = n.fbm(u, v, 4, 4);
        const float blades = n.fbm_stretched(u, v, 64, 8, 2);
        Rgb c = mix(Rgb{0.16f, 0.34f, 0.10f}, Rgb{0.34f, 0.52f, 0.18f}, patches);
        c = scale(c, 0.80f + 0.40f * blades);
        // Reuses the patch noise, so the dry colour appears only in the lightest patches. It
        // starts at 0.72 and reaches its full 40% at 0.9; patches = 0.81 gives 20%.
        return mix(c, Rgb{0.45f, 0.42f, 0.22f}, smoothstep(0.72f, 0.9f, patches) * 0.4f);  // dry tufts
    });
}

Image brick_texture() {
    const TileNoise n(5505);
    // An even row count keeps the half-brick shift alternating where the tile repeats: row 7 is
    // shifted and the next tile's row 0 is not.
    constexpr int kRows = 8, kColumns = 4;  // bricks per tile
    return surface([&](float u, float v, int, int) {
        const float row_f = v * kRows;
        const int row = static_cast<int>(row_f);
        const float shifted = u * kColumns + (row % 2 ? 0.5f : 0.0f);
        // Wraps so that a brick cut by the tile's side edge has one index, and so one shade, on
        // both sides.
        const int column = static_cast<int>(shifted) % kColumns;
        const float fx = shifted - std::floor(shifted), fy = row_f - std::floor(row_f);
        // Per brick these differ, but 0.045 / 4 and 0.09 / 8 are both 0.01125 of the tile, so the
        // joints are equally wide, just under 3 pixels.
        const float mortar_u = 0.045f, mortar_v = 0.09f;  // mortar joint as a fraction of a brick
        const float grit = n.fbm(u, v, 16, 3);
        // Mortar lies only on the low side of a brick in each direction; the next brick's mortar
        // closes the other side.
        if (fx < mortar_u || fy < mortar_v) {
            const float k = 0.62f + 0.12f * grit;
            return Rgb{k, k * 0.97f, k * 0.92f};
        }
        const float shade = hash01(static_cast<uint32_t>(row), static_cast<uint32_t>(column), 9);
        Rgb c = mix(Rgb{0.50f, 0.20f, 0.14f}, Rgb{0.70f, 0.31f, 0.21f}, shade);
        return scale(c, 0.85f + 0.25f * grit);
    });
}

Image wood_texture() {
    const TileNoise n(6606);
    constexpr int kPlanks = 4;
    return surface([&](float u, float v, int, int) {
        const float plank_f = u * kPlanks;
        const int plank = static_cast<int>(plank_f);
        const float fx = plank_f - plank;
        // Shifts the ring phase per plank so that neighbouring planks do not show the same grain.
        // Whole turns cancel out, so only the fraction matters: 2.4 shifts the rings by 0.4 of a
        // turn.
        const float offset = hash01(static_cast<uint32_t>(plank), 0, 17) * 6.0f;
        const float warp = n.fbm_stretched(u, v, 8, 2, 3);
        // One unit inside the brackets is one full ring because of the factor two pi. fx * 3
        // therefore gives three rings across a plank before warp bends them.
        const float rings = 0.5f + 0.5f * std::sin((fx * 3.0f + warp * 4.0f + offset) * 2.0f *
                                                   std::numbers::pi_v<float>);
        const float streak = n.fbm_stretched(u, v, 64, 4, 2);
        Rgb c = mix(Rgb{0.42f, 0.27f, 0.15f}, Rgb{0.62f, 0.44f, 0.27f}, rings * 0.6f + streak * 0.4f);
        // A plank is 64 pixels wide, so the dark strips of two neighbours make a seam of about 2.6
        // pixels.
        if (fx < 0.02f || fx > 0.98f) c = scale(c, 0.45f);  // seam between planks
        return c;
    });
}

Image metal_texture() {
    const TileNoise n(7707);
    return surface([&](float u, float v, int, int) {
        const float brushed = n.fbm_stretched(u, v, 2, 128, 3);
        const float blotch = n.fbm(u, v, 4, 3);
        const float k = 0.56f + 0.10f * brushed + 0.05f * blotch;
        return Rgb{k, k * 1.01f, k * 1.04f};
    });
}

Image paint_texture() {
    const TileNoise n(8808);
    return surface([&](float u, float v, int x, int y) {
        const float k = 0.90f + 0.06f * n.fbm(u, v, 8, 4);
        // Dividing x by 3 gives three neighbouring pixels the same hash, so a scratch is a short
        // dash three pixels wide and one high.
        const bool scratch = hash01(static_cast<uint32_t>(x / 3), static_cast<uint32_t>(y), 23) > 0.9995f;
        return scratch ? Rgb{0.7f, 0.7f, 0.7f} : Rgb{k, k, k};
    });
}

// A farm track: packed brown earth with two wheel ruts and a grass strip along
// the crown, so a road reads against the meadow from the driving seat.
Image dirt_texture() {
    const TileNoise n(9101);
    return surface([&](float u, float v, int x, int y) {
        const float soil = n.fbm(u, v, 4, 5);
        const float grain = n.value(u, v, 96);
        Rgb c = mix(Rgb{0.40f, 0.30f, 0.20f}, Rgb{0.56f, 0.44f, 0.30f}, soil);
        c = scale(c, 0.9f + 0.2f * grain);
        for (float centre : {0.3f, 0.7f}) {
            const float rut = 1.0f - smoothstep(0.05f, 0.10f, wrapped_distance(u, centre));
            c = scale(c, 1.0f - 0.18f * rut);
        }
        // The ruts end at 0.40 and 0.60 and the crown begins at 0.41 and ends at 0.59, so grass
        // and wheel marks never overlap.
        const float crown = 1.0f - smoothstep(0.05f, 0.09f, wrapped_distance(u, 0.5f));
        const float tufts = n.fbm_stretched(u, v, 32, 8, 3);
        // The tuft noise breaks up the strip: below 0.35 no grass is mixed in, even in the middle
        // of the crown.
        c = mix(c, Rgb{0.32f, 0.45f, 0.18f}, crown * smoothstep(0.35f, 0.6f, tufts) * 0.8f);
        if (hash01(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 91) > 0.993f) c = {0.62f, 0.58f, 0.52f};  // pebbles
        return c;
    });
}

Image hay_texture() {
    const TileNoise n(9202);
    return surface([&](float u, float v, int, int) {
        const float strands = n.fbm_stretched(u, v, 4, 96, 3);
        const float clumps = n.fbm(u, v, 4, 3);
        Rgb c = mix(Rgb{0.66f, 0.53f, 0.25f}, Rgb{0.90f, 0.78f, 0.45f}, strands);
        c = scale(c, 0.85f + 0.25f * clumps);
        // Greying starts where clumps passes 0.7. These are also the spots that the line above
        // brightens most, so the mix takes back some of that brightness.
        return mix(c, Rgb{0.52f, 0.46f, 0.26f}, smoothstep(0.7f, 0.9f, clumps) * 0.5f);  // older, greyer straw
    });
}

Image farm_grass_texture() {
    const TileNoise n(9303);
    return surface([&](float u, float v, int x, int y) {
        const float patches = n.fbm(u, v, 4, 4);
        const float blades = n.fbm_stretched(u, v, 64, 8, 2);
        Rgb c = mix(Rgb{0.30f, 0.52f, 0.16f}, Rgb{0.50f, 0.70f, 0.24f}, patches);
        c = scale(c, 0.85f + 0.30f * blades);
        // Flowers: single pixels of white, yellow and violet, blended in so the
        // meadow does not glitter from the driving seat.
        const float pick = hash01(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 93);
        // The limits must be tested from high to low, because a pick above 0.997 would pass the
        // lower ones too. A pick of 0.998 is white, 0.995 yellow and 0.9935 violet, which makes
        // violet the rarest.
        if (pick > 0.997f) c = mix(c, Rgb{0.96f, 0.95f, 0.90f}, 0.6f);
        else if (pick > 0.994f) c = mix(c, Rgb{0.95f, 0.82f, 0.20f}, 0.6f);
        else if (pick > 0.993f) c = mix(c, Rgb{0.62f, 0.45f, 0.80f}, 0.6f);
        return c;
    });
}

// Stripes as dark bands of a gently wandering coordinate; the band count and
// the noise repeat per tile, so it tiles. Widths vary as a zebra's do.
Image zebra_stripes_texture() {
    const TileNoise n(9404);
    constexpr int kStripes = 6;  // black bands across the tile
    return surface([&](float u, float v, int, int) {
        const float wander = 0.05f * (n.fbm_stretched(u, v, 2, 3, 3) - 0.5f);
        // Adding 1 keeps the argument of fmod positive when wander is negative near the left edge;
        // it moves the pattern by exactly kStripes bands and so changes nothing else. With u =
        // 0.002 and wander = -0.025 the product is 5.862 and band is 0.862.
        const float band = std::fmod((u + wander + 1.0f) * kStripes, 1.0f);
        const float width = 0.42f + 0.16f * n.fbm_stretched(u, v, 6, 2, 2);  // share of the band that is black
        // Black rises over the first 0.04 of a band and falls again just after width. Both ends of
        // a band are white, so fmod jumping from 1 back to 0 leaves no hard edge.
        const float dark = smoothstep(0.0f, 0.04f, band) * (1.0f - smoothstep(width, width + 0.04f, band));
        const float k = 0.93f + 0.05f * n.value(u, v, 64);
        return mix(Rgb{k, k * 0.98f, k * 0.95f}, Rgb{0.08f, 0.08f, 0.08f}, dark);
    });
}

Image cow_patches_texture() {
    const TileNoise n(9505);
    return surface([&](float u, float v, int, int) {
        const float blob = n.fbm(u, v, 3, 4, 0.55f);
        // The narrow range from 0.54 to 0.57 turns smooth noise into clear patches with a thin
        // soft border. Raising both limits shrinks the black areas.
        const float dark = smoothstep(0.54f, 0.57f, blob);
        const float k = 0.93f + 0.05f * n.value(u, v, 64);
        return mix(Rgb{k, k * 0.98f, k * 0.95f}, Rgb{0.09f, 0.08f, 0.08f}, dark);
    });
}

Image wood_planks_texture() {
    const TileNoise n(9606);
    constexpr int kBoards = 5;  // boards down the tile
    return surface([&](float u, float v, int, int) {
        const float board_f = v * kBoards;
        const int board = static_cast<int>(board_f);
        const float fy = board_f - board;
        // One factor for a whole board, hashed from its number, so boards differ from each other
        // while the grain runs on across them.
        const float shade = 0.85f + 0.3f * hash01(static_cast<uint32_t>(board), 0, 97);
        const float grain = n.fbm_stretched(u, v, 2, 48, 3);
        Rgb c = scale(mix(Rgb{0.40f, 0.33f, 0.26f}, Rgb{0.58f, 0.50f, 0.40f}, grain), shade);
        // A board is about 51 pixels high, so the dark edges of two neighbours together make a gap
        // of about 5 pixels.
        if (fy < 0.05f || fy > 0.95f) c = scale(c, 0.4f);  // gap between boards
        return c;
    });
}

// ---- icons ---------------------------------------------------------------

namespace {

// Paints a plate and cuts the ribs out of it. With h = 100 and 4 ribs the gap is 20, so the ribs
// lie 20, 40, 60 and 80 below the top edge. The mode is part of the Painter, so it is set back to
// paint for whatever the caller draws next.
void pedal(Painter& p, float x, float y, float w, float h, int ribs) {
    p.rounded_rect(x, y, w, h, 12, white());
    p.set_mode(Painter::Mode::erase);
    const float gap = h / (ribs + 1);
    for (int i = 1; i <= ribs; ++i) p.line(x + 14, y + gap * i, x + w - 14, y + gap * i, 6, white());
    p.set_mode(Painter::Mode::paint);
}

void arrow(Painter& p, bool left) {
    // Mirrors x for the right arrow: 16 becomes 112.
    auto fx = [&](float x) { return left ? x : kIconSize - x; };
    p.polygon({{fx(16), 64}, {fx(62), 20}, {fx(62), 108}}, white(), 3);
    // A rectangle is given by its left edge, so its mirror starts from the old right edge: 56 + 54
    // = 110, and 128 - 110 = 18.
    p.rounded_rect(left ? 56 : kIconSize - 110, 46, 54, 36, 6, white());
}

// Draws one icon in white on the 128-unit grid; the Painter's scale fits it to the image. Erasing
// only affects what is already drawn, so cut-outs follow the shape they cut. Each case that
// switches to erase must switch back before it paints again or ends.
void draw_icon(Painter& p, Icon icon) {
    const Rgba8 w = white();
    switch (icon) {
        case Icon::accelerator:
            pedal(p, 40, 8, 48, 100, 4);
            p.rounded_rect(34, 110, 60, 12, 6, w);  // floor hinge
            break;
        case Icon::brake:
            p.line(64, 8, 64, 40, 14, w);  // the arm it hangs from
            pedal(p, 16, 40, 96, 64, 2);
            break;
        case Icon::handbrake:
            p.line(38, 100, 90, 34, 18, w);
            p.circle(92, 32, 16, w);
            p.rounded_rect(18, 94, 64, 20, 8, w);
            break;
        case Icon::steer_left: arrow(p, true); break;
        case Icon::steer_right: arrow(p, false); break;
        case Icon::horn:
            // A bulb horn: rubber bulb, a short neck, a trumpet flaring to its bell.
            p.circle(26, 64, 17, w);
            p.rounded_rect(38, 58, 16, 12, 3, w);
            p.polygon({{50, 58}, {96, 30}, {96, 98}, {50, 70}}, w, 2);
            p.rounded_rect(92, 22, 14, 84, 7, w);
            p.line(114, 40, 122, 32, 6, w);
            p.line(116, 64, 126, 64, 6, w);
            p.line(114, 88, 122, 96, 6, w);
            break;
        case Icon::camera:
            p.rounded_rect(12, 36, 104, 72, 12, w);
            p.rounded_rect(42, 22, 44, 24, 6, w);
            // Clearing a disc of radius 26 and painting one of 16 inside it leaves a clear ring 10
            // units wide round the lens.
            p.set_mode(Painter::Mode::erase);
            p.circle(64, 72, 26, w);
            p.set_mode(Painter::Mode::paint);
            p.circle(64, 72, 16, w);
            break;
        case Icon::pause:
            p.rounded_rect(32, 22, 24, 84, 6, w);
            p.rounded_rect(72, 22, 24, 84, 6, w);
            break;
        case Icon::play: p.polygon({{38, 22}, {104, 64}, {38, 106}}, w, 5); break;
        case Icon::home:
            p.polygon({{64, 14}, {116, 60}, {12, 60}}, w, 3);
            p.rounded_rect(28, 52, 72, 62, 4, w);
            p.set_mode(Painter::Mode::erase);
            p.rounded_rect(54, 80, 20, 34, 3, w);
            p.set_mode(Painter::Mode::paint);
            break;
        case Icon::restart:
            // Runs 290 degrees clockwise, round the bottom, and leaves a gap of 70 degrees near
            // the top for the arrow head.
            p.arc(64, 68, 38, 13, -40, 250, w);
            // Arrow head at the arc's open end, pointing on round the circle.
            p.polygon({{79, 26}, {107, 32}, {80, 56}}, w, 2);
            break;
        case Icon::next:
            p.polygon({{26, 22}, {84, 64}, {26, 106}}, w, 4);
            p.rounded_rect(88, 22, 18, 84, 5, w);
            break;
        case Icon::lock:
            // With y pointing down, 180 to 360 degrees is the upper half. The two lines carry its
            // ends from y = 52 to 62, past the body's top at 58, so shackle and body join without
            // a gap.
            p.arc(64, 52, 24, 12, 180, 360, w);
            p.line(40, 52, 40, 62, 12, w);
            p.line(88, 52, 88, 62, 12, w);
            p.rounded_rect(24, 58, 80, 58, 10, w);
            p.set_mode(Painter::Mode::erase);
            p.circle(64, 80, 9, w);
            p.rounded_rect(59, 82, 10, 20, 3, w);
            p.set_mode(Painter::Mode::paint);
            break;
        case Icon::back:
            p.line(82, 18, 36, 64, 18, w);
            p.line(36, 64, 82, 110, 18, w);
            break;
        case Icon::star: {
            std::vector<Point> pts;
            // Ten corners 36 degrees apart, alternating between radius 58 and 24, starting
            // straight up at -90 degrees. The first lands at (64, 10). The centre sits at y = 68
            // because the lower tips reach only about 47 below it, while the top tip reaches 58
            // above.
            for (int i = 0; i < 10; ++i) {
                const float r = i % 2 ? 24.0f : 58.0f;
                const float a = (-90.0f + 36.0f * i) * std::numbers::pi_v<float> / 180.0f;
                pts.push_back({64 + r * std::cos(a), 68 + r * std::sin(a)});
            }
            p.polygon(pts, w, 2);
            break;
        }
        case Icon::joystick_knob:
            // A thumb pad with a grip groove round it.
            p.circle(64, 64, 54, w);
            p.set_mode(Painter::Mode::erase);
            p.ring(64, 64, 40, 5, w);
            p.set_mode(Painter::Mode::paint);
            break;
        case Icon::joystick_ring:
            p.ring(64, 64, 56, 8, w);
            for (int i = 0; i < 4; ++i) {  // notches for the four directions
                const float a = 90.0f * i * std::numbers::pi_v<float> / 180.0f;
                p.circle(64 + 42 * std::cos(a), 64 + 42 * std::sin(a), 5, w);
            }
            break;
        case Icon::jump:
            p.polygon({{64, 12}, {106, 56}, {80, 56}, {80, 90}, {48, 90}, {48, 56}, {22, 56}}, w, 3);
            p.rounded_rect(18, 102, 92, 14, 7, w);  // the ground it leaves
            break;
        case Icon::attack: {
            // An impact burst.
            std::vector<Point> pts;
            // Same scheme as the star with sixteen corners 22.5 degrees apart, which gives eight
            // spikes.
            for (int i = 0; i < 16; ++i) {
                const float r = i % 2 ? 30.0f : 58.0f;
                const float a = (-90.0f + 22.5f * i) * std::numbers::pi_v<float> / 180.0f;
                pts.push_back({64 + r * std::cos(a), 64 + r * std::sin(a)});
            }
            p.polygon(pts, w, 2);
            p.set_mode(Painter::Mode::erase);
            p.circle(64, 64, 12, w);
            p.set_mode(Painter::Mode::paint);
            break;
        }
    }
}

}  // namespace

Image icon_image(Icon icon, int size) {
    // Clamped before the image and the scale are made, so both use the same size. At 256 the scale
    // is 2, and the grid's centre (64, 64) lands on pixel 128.
    size = std::clamp(size, 8, 2048);
    Image img(size, size);
    Painter p(img, static_cast<float>(size) / kIconSize);
    draw_icon(p, icon);
    return img;
}

Image rounded_panel(int width, int height, float radius) {
    // At least one pixel each way, so the image is never empty. The Painter here has no scale, so
    // radius is in pixels, and a negative one gives square corners.
    width = std::clamp(width, 1, 2048);
    height = std::clamp(height, 1, 2048);
    Image img(width, height);
    Painter p(img);
    p.rounded_rect(0, 0, static_cast<float>(width), static_cast<float>(height), std::max(radius, 0.0f), white());
    return img;
}

// Both states share one layout and differ in colours, shine and glow, so swapping the pictures
// does not move the lamps.
Image siren_sprite(bool lit) {
    Image img(256, 128);
    Painter p(img);
    const Rgba8 left = lit ? rgba_from_floats(1.0f, 0.12f, 0.10f) : rgba_from_floats(0.46f, 0.46f, 0.48f);
    const Rgba8 right = lit ? rgba_from_floats(0.15f, 0.40f, 1.0f) : rgba_from_floats(0.42f, 0.43f, 0.47f);
    if (lit) {
        // The glows go first, so the base and lamps cover their middles and only the halo shows
        // round them.
        p.glow(72, 62, 64, rgba_from_floats(1.0f, 0.2f, 0.15f, 0.7f));
        p.glow(184, 62, 64, rgba_from_floats(0.2f, 0.45f, 1.0f, 0.7f));
    }
    p.rounded_rect(14, 70, 228, 38, 12, rgba_from_floats(0.14f, 0.15f, 0.17f));  // base
    p.rounded_rect(26, 40, 94, 46, 20, left);
    p.rounded_rect(136, 40, 94, 46, 20, right);
    p.rounded_rect(120, 50, 16, 30, 4, rgba_from_floats(0.25f, 0.26f, 0.28f));  // divider
    const Rgba8 shine = rgba_from_floats(1, 1, 1, lit ? 0.75f : 0.3f);
    p.rounded_rect(40, 46, 50, 10, 5, shine);
    p.rounded_rect(150, 46, 50, 10, 5, shine);
    return img;
}

Image life_box_sprite() {
    Image img(256, 96);
    Painter p(img);
    p.rounded_rect(2, 2, 252, 92, 16, rgba_from_floats(0.9f, 0.95f, 1.0f, 0.9f));  // border
    // Lies 4 pixels inside the first rectangle on all sides, which leaves the border visible.
    p.rounded_rect(6, 6, 244, 84, 13, rgba_from_floats(0.06f, 0.09f, 0.14f, 1.0f));
    const Rgba8 red = rgba_from_floats(0.92f, 0.16f, 0.20f);
    p.circle(38, 40, 13, red);
    p.circle(60, 40, 13, red);
    // The heart is two circles with this triangle below; its top edge at y = 46 lies inside both
    // circles, so they merge.
    p.polygon({{26, 46}, {72, 46}, {49, 72}}, red, 2);
    p.rounded_rect(88, 34, 148, 28, 10, rgba_from_floats(0.22f, 0.25f, 0.30f));  // bar track
    // The fill is drawn at full length, 4 pixels inside the track.
    p.rounded_rect(92, 38, 140, 20, 8, rgba_from_floats(0.30f, 0.85f, 0.35f));   // bar fill
    return img;
}

Image particle_sprite() {
    Image img(64, 64);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const float dx = (x + 0.5f - 32) / 32, dy = (y + 0.5f - 32) / 32;
            // 1 at the centre, falling to 0 at the middle of each side. The corners lie farther
            // out than 1 and would go negative without the max.
            const float t = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy));
            // Only alpha varies. The colour stays white even where the pixel is fully transparent,
            // so a filter that mixes neighbouring pixels finds no dark fringe.
            img.set(x, y, rgba_from_floats(1, 1, 1, t * t * (3 - 2 * t)));
        }
    }
    return img;
}

Image shadow_sprite() {
    // Darkest under the middle, fading out well before the edge, so a stretched
    // quad sits under a vehicle of any length.
    Image img(128, 128);
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            const float dx = (x + 0.5f - 64) / 64, dy = (y + 0.5f - 64) / 64;
            const float d = std::sqrt(dx * dx + dy * dy);
            // Full strength out to d = 0.55, then down to 0 at d = 1. At d = 0.775, t is 0.5 and
            // so is the alpha.
            const float t = std::clamp((1.0f - d) / 0.45f, 0.0f, 1.0f);
            img.set(x, y, rgba_from_floats(0, 0, 0, t * t * (3 - 2 * t)));
        }
    }
    return img;
}

// ---- lookup ----------------------------------------------------------------

namespace {

struct Entry {
    // A view, not a copy: the text must outlive the table, as the string literals used here do.
    std::string_view name;
    std::function<Image()> make;
};

// Built once, on the first call, and then shared. Building it stores makers and draws nothing; a
// picture is made when its maker is called.
const std::vector<Entry>& entries() {
    static const std::vector<Entry> table = [] {
        std::vector<Entry> t = {
            {"snow", snow_texture},
            {"packed_snow", packed_snow_texture},
            {"garden_path", garden_path_texture},
            {"paving", paving_texture},
            {"road", road_texture},
            {"asphalt", asphalt_lanes_texture},
            {"grass", grass_texture},
            {"brick", brick_texture},
            {"wood", wood_texture},
            {"metal", metal_texture},
            {"paint", paint_texture},
            {"dirt", dirt_texture},
            {"hay", hay_texture},
            {"farm_grass", farm_grass_texture},
            {"zebra_stripes", zebra_stripes_texture},
            {"cow_patches", cow_patches_texture},
            {"wood_planks", wood_planks_texture},
            {"siren-on", [] { return siren_sprite(true); }},
            {"siren-off", [] { return siren_sprite(false); }},
            {"life_box", life_box_sprite},
            {"GamePlay/life box", life_box_sprite},  // the life box picture, by its resource name
            {"particle", particle_sprite},
            {"shadow", shadow_sprite},
        };
        // An icon name listed here must also be in icon_named(). The maker calls the sized
        // generate_texture(), which falls back to this table for names that are not icons, so a
        // name missing there would call itself without end.
        for (std::string_view name : {"icon_accelerator", "icon_brake", "icon_reverse", "icon_handbrake",
                                       "icon_steer_left", "icon_steer_right", "icon_horn", "icon_camera", "icon_pause",
                                       "icon_play", "icon_home", "icon_restart", "icon_next", "icon_lock", "icon_back",
                                       "icon_star", "icon_joystick_knob", "icon_joystick_ring", "icon_jump",
                                       "icon_attack"})
            t.push_back({name, [name] { return generate_texture(name, kIconSize, kIconSize).value(); }});
        // One row per advert: raising kHouseAdverts needs another pair of names here, or the loop
        // would build a name from a null pointer.
        static const char* const house[kHouseAdverts][2] = {
            {"house_ad_0", "house_banner_0"}, {"house_ad_1", "house_banner_1"}, {"house_ad_2", "house_banner_2"}};
        for (int i = 0; i < kHouseAdverts; ++i) {
            t.push_back({house[i][0], [i] { return house_advert_image(i); }});
            t.push_back({house[i][1], [i] { return house_banner_image(i); }});
        }
        return t;
    }();
    return table;
}

}  // namespace

// Linear search by exact name, first match wins. An unknown name gives an empty result instead of
// an error.
std::optional<Image> generate_texture(std::string_view name) {
    for (const Entry& e : entries())
        if (e.name == name) return e.make();
    return std::nullopt;
}

namespace {
// Maps a name to its drawing without touching entries(), which lets the makers stored there use
// it. Two names may share a drawing: icon_reverse shows the brake pedal.
std::optional<Icon> icon_named(std::string_view name) {
    static const std::pair<std::string_view, Icon> icons[] = {
        {"icon_accelerator", Icon::accelerator}, {"icon_brake", Icon::brake},     {"icon_reverse", Icon::brake},
        {"icon_handbrake", Icon::handbrake},     {"icon_steer_left", Icon::steer_left},
        {"icon_steer_right", Icon::steer_right}, {"icon_horn", Icon::horn},       {"icon_camera", Icon::camera},
        {"icon_pause", Icon::pause},             {"icon_play", Icon::play},       {"icon_home", Icon::home},
        {"icon_restart", Icon::restart},         {"icon_next", Icon::next},       {"icon_lock", Icon::lock},
        {"icon_back", Icon::back},               {"icon_star", Icon::star},
        {"icon_joystick_knob", Icon::joystick_knob}, {"icon_joystick_ring", Icon::joystick_ring},
        {"icon_jump", Icon::jump},               {"icon_attack", Icon::attack},
    };
    for (const auto& [n, icon] : icons)
        if (n == name) return icon;
    return std::nullopt;
}
}  // namespace

// True for icon names only; other pictures come at their own fixed size whatever is asked for.
bool drawn_at_any_size(std::string_view name) { return icon_named(name).has_value(); }

std::optional<Image> generate_texture(std::string_view name, int width, int height) {
    // Icons are square, so the shorter side decides: asking for 200 by 64 gives 64 by 64. Callers
    // must read the size from the image returned.
    if (std::optional<Icon> icon = icon_named(name)) return icon_image(*icon, std::min(width, height));
    return generate_texture(name);
}

// Lists the names in table order, aliases included, so the life box picture appears under both of
// its names.
const std::vector<std::string_view>& texture_names() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> out;
        for (const Entry& e : entries()) out.push_back(e.name);
        return out;
    }();
    return names;
}

}  // namespace art

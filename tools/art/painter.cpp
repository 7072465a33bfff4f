/*
 * Draws shapes by measuring, for the centre of each pixel near the shape, the signed distance to
 * its edge: negative inside, positive outside. The public methods scale their arguments, work out
 * a bounding box and hand a distance function to shape(), which turns distance into coverage.
 * apply() then blends the colour in or, in erase mode, lowers the alpha. glow() has its own loop
 * because its strength depends on the distance to the centre, not to an edge.
 */
#include "tools/art/painter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace art {

namespace {
float length(float x, float y) { return std::sqrt(x * x + y * y); }

// Projects the point on the line and clamps to the ends. When both ends coincide, t is 0 and the
// result is the distance to that point, so such a line comes out as a dot.
float segment_distance(float px, float py, Point a, Point b) {
    const float bx = b.x - a.x, by = b.y - a.y;
    const float len2 = bx * bx + by * by;
    float t = len2 > 0 ? ((px - a.x) * bx + (py - a.y) * by) / len2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    return length(px - (a.x + bx * t), py - (a.y + by * t));
}

// The size comes from the nearest edge and the sign from counting how often a ray towards +x
// crosses the outline: an odd count means inside.
float polygon_distance(float px, float py, const std::vector<Point>& pts) {
    float best = 1e30f;
    bool inside = false;
    // `j` trails `i` by one and starts at the last point, so the closing edge is included.
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
        best = std::min(best, segment_distance(px, py, pts[j], pts[i]));
        const Point a = pts[j], b = pts[i];
        // The two comparisons count a shared corner once and reject horizontal edges, which also
        // keeps b.y - a.y from being zero in the division.
        if ((a.y > py) != (b.y > py) && px < (b.x - a.x) * (py - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside ? -best : best;
}

// Returns 1 inside the sweep and 0 outside, with both angles taken relative to `from`. For -40 to
// 250 the span is 290: 0 degrees is 40 along and inside, -60 wraps to 340 and is outside. A sweep
// of exactly 360 gives span 0, so use ring() for a full circle.
float angle_in_range(float deg, float from, float to) {
    // Distance (degrees) is 0 when `deg` is inside the sweep from..to.
    float span = std::fmod(to - from, 360.0f);
    if (span < 0) span += 360.0f;
    float rel = std::fmod(deg - from, 360.0f);
    if (rel < 0) rel += 360.0f;
    return rel <= span ? 1.0f : 0.0f;
}
}  // namespace

void Painter::apply(int x, int y, Rgba8 c, float coverage) {
    if (coverage <= 0.0f) return;
    if (mode_ == Mode::paint) {
        image_.blend(x, y, c, coverage);
        return;
    }
    Rgba8 d = image_.get(x, y);
    // Colour stays and alpha shrinks: alpha 200 under an opaque eraser at half coverage becomes
    // 100. The eraser's own alpha counts, its colour does not.
    d.a = static_cast<uint8_t>(std::lround(d.a * (1.0f - std::clamp(coverage * c.a / 255.0f, 0.0f, 1.0f))));
    image_.set(x, y, d);
}

template <typename Distance>
void Painter::shape(float x0, float y0, float x1, float y1, Rgba8 c, Distance distance) {
    // One extra pixel per side leaves room for the soft edge; the limits are inclusive and clipped
    // to the image.
    const int ix0 = std::max(0, static_cast<int>(std::floor(x0)) - 1);
    const int iy0 = std::max(0, static_cast<int>(std::floor(y0)) - 1);
    const int ix1 = std::min(image_.width - 1, static_cast<int>(std::ceil(x1)) + 1);
    const int iy1 = std::min(image_.height - 1, static_cast<int>(std::ceil(y1)) + 1);
    for (int y = iy0; y <= iy1; ++y) {
        for (int x = ix0; x <= ix1; ++x) {
            const float d = distance(x + 0.5f, y + 0.5f);
            // An edge through the pixel centre gives 0.5; half a pixel inside gives 1, half a
            // pixel outside 0.
            apply(x, y, c, std::clamp(0.5f - d, 0.0f, 1.0f));
        }
    }
}

void Painter::circle(float cx, float cy, float r, Rgba8 c) {
    cx *= scale_, cy *= scale_, r *= scale_;
    shape(cx - r, cy - r, cx + r, cy + r, c, [=](float x, float y) { return length(x - cx, y - cy) - r; });
}

void Painter::ring(float cx, float cy, float r, float thickness, Rgba8 c) {
    cx *= scale_, cy *= scale_, r *= scale_, thickness *= scale_;
    const float outer = r + thickness * 0.5f;
    shape(cx - outer, cy - outer, cx + outer, cy + outer, c,
          [=](float x, float y) { return std::abs(length(x - cx, y - cy) - r) - thickness * 0.5f; });
}

void Painter::arc(float cx, float cy, float r, float thickness, float from_deg, float to_deg, Rgba8 c) {
    cx *= scale_, cy *= scale_, r *= scale_, thickness *= scale_;
    const float half = thickness * 0.5f;
    const float outer = r + half;
    const float rad = std::numbers::pi_v<float> / 180.0f;
    const Point cap_a{cx + r * std::cos(from_deg * rad), cy + r * std::sin(from_deg * rad)};
    const Point cap_b{cx + r * std::cos(to_deg * rad), cy + r * std::sin(to_deg * rad)};
    shape(cx - outer, cy - outer, cx + outer, cy + outer, c, [=](float x, float y) {
        const float deg = std::atan2(y - cy, x - cx) / rad;
        // Distance to the round ends. Outside the sweep it is the whole answer; inside, the nearer
        // of band and caps wins, so they join without a seam.
        const float caps = std::min(length(x - cap_a.x, y - cap_a.y), length(x - cap_b.x, y - cap_b.y)) - half;
        if (angle_in_range(deg, from_deg, to_deg) > 0) {
            return std::min(std::abs(length(x - cx, y - cy) - r) - half, caps);
        }
        return caps;
    });
}

void Painter::line(float x0, float y0, float x1, float y1, float width, Rgba8 c) {
    x0 *= scale_, y0 *= scale_, x1 *= scale_, y1 *= scale_, width *= scale_;
    const float h = width * 0.5f;
    const Point a{x0, y0}, b{x1, y1};
    shape(std::min(x0, x1) - h, std::min(y0, y1) - h, std::max(x0, x1) + h, std::max(y0, y1) + h, c,
          [=](float x, float y) { return segment_distance(x, y, a, b) - h; });
}

void Painter::rounded_rect(float x, float y, float w, float h, float radius, Rgba8 c) {
    x *= scale_, y *= scale_, w *= scale_, h *= scale_, radius *= scale_;
    // A radius above half the shorter side would make `hx` or `hy` negative: a 20 x 10 box asked
    // for 12 gets 5. The width and height must not be negative, since std::clamp needs its upper
    // limit at or above the lower.
    radius = std::clamp(radius, 0.0f, std::min(w, h) * 0.5f);
    const float cx = x + w * 0.5f, cy = y + h * 0.5f;
    const float hx = w * 0.5f - radius, hy = h * 0.5f - radius;
    shape(x, y, x + w, y + h, c, [=](float px, float py) {
        // Measures to an inner box shrunk by the radius, then subtracts the radius to round the
        // corners.
        const float qx = std::abs(px - cx) - hx, qy = std::abs(py - cy) - hy;
        const float outside = length(std::max(qx, 0.0f), std::max(qy, 0.0f));
        return outside + std::min(std::max(qx, qy), 0.0f) - radius;
    });
}

void Painter::polygon(const std::vector<Point>& given, Rgba8 c, float rounding) {
    if (given.size() < 3) return;
    std::vector<Point> points = given;
    for (Point& p : points) p = {p.x * scale_, p.y * scale_};
    rounding *= scale_;
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const Point& p : points) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    // The box grows by the rounding as well, or the enlarged outline would be cut off. Capturing
    // by reference is fine because shape() runs the function before it returns.
    shape(x0 - rounding, y0 - rounding, x1 + rounding, y1 + rounding, c,
          [&](float x, float y) { return polygon_distance(x, y, points) - rounding; });
}

void Painter::glow(float cx, float cy, float radius, Rgba8 c) {
    cx *= scale_, cy *= scale_, radius *= scale_;
    const int x0 = std::max(0, static_cast<int>(cx - radius));
    const int y0 = std::max(0, static_cast<int>(cy - radius));
    const int x1 = std::min(image_.width - 1, static_cast<int>(cx + radius));
    const int y1 = std::min(image_.height - 1, static_cast<int>(cy + radius));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            // Squaring makes the light fall off faster than linearly: halfway out t is 0.5 and the
            // strength a quarter of `c.a`.
            const float t = 1.0f - length(x + 0.5f - cx, y + 0.5f - cy) / radius;
            if (t > 0) apply(x, y, c, t * t);
        }
    }
}

}  // namespace art

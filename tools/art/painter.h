#pragma once
// Anti-aliased vector shapes drawn into an Image, for icons and sprites.
// Coordinates are pixels from the top-left corner, y down. Each shape is a
// signed distance, so edges get one pixel of smooth coverage.
#include <initializer_list>
#include <vector>

#include "tools/art/image.h"

namespace art {

struct Point {
    float x = 0, y = 0;
};

class Painter {
public:
    enum class Mode { paint, erase };

    explicit Painter(Image& target) : image_(target) {}
    // Every coordinate and length is multiplied by `scale`: a drawing laid out
    // on a 128-pixel grid comes out sharp at any size.
    Painter(Image& target, float scale) : image_(target), scale_(scale) {}

    // Erase cuts shapes out of what is already there (alpha scaled down).
    void set_mode(Mode mode) { mode_ = mode; }

    void circle(float cx, float cy, float radius, Rgba8 c);
    void ring(float cx, float cy, float radius, float thickness, Rgba8 c);
    // Ring between two angles in degrees (0 = +x, clockwise on screen since y
    // points down), with round caps.
    void arc(float cx, float cy, float radius, float thickness, float from_deg, float to_deg, Rgba8 c);
    void line(float x0, float y0, float x1, float y1, float width, Rgba8 c);
    void rounded_rect(float x, float y, float w, float h, float radius, Rgba8 c);
    // Any simple polygon; `rounding` (pixels, >= 0) grows it with round corners.
    void polygon(const std::vector<Point>& points, Rgba8 c, float rounding = 0.0f);
    void polygon(std::initializer_list<Point> points, Rgba8 c, float rounding = 0.0f) {
        polygon(std::vector<Point>(points), c, rounding);
    }
    // Soft radial glow: alpha falls from `c.a` at the centre to 0 at `radius`.
    void glow(float cx, float cy, float radius, Rgba8 c);

private:
    template <typename Distance>
    void shape(float x0, float y0, float x1, float y1, Rgba8 c, Distance distance);
    void apply(int x, int y, Rgba8 c, float coverage);

    Image& image_;
    float scale_ = 1;
    Mode mode_ = Mode::paint;
};

}  // namespace art
